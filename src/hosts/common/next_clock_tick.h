#pragma once
// When the clock next ticks, so that a sleeping host wakes for it.
#include <cstdint>

namespace zef {

// Machine time of the clock's next tick (with a little to spare), for a clock that started at
// `clock_start` seconds after midnight.
uint64_t NextClockTick(double clock_start, uint64_t now);

}  // namespace zef
