#pragma once
// The shell's delay: a busy wait on the time-of-day clock.
namespace zef {

// Returns once `seconds` have passed on the time-of-day clock, or at midnight.
void WaitSeconds(float seconds);

}  // namespace zef
