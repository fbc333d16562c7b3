#pragma once
// The desktop's polling loop: menu bar clicks, the hot corner, the menu-bar clock, the pointer
// readout in the Mouse window and the idle timer that starts the screen saver.
#include <cstdint>
#include <string>

namespace zef {

// One pass of the loop; the shell runs passes back to back for ever.
void MainLoopPass();

// "09:05:10am", " 1:05:10pm": the time of day for the menu bar.
std::string ClockText();
std::string ClockText(uint32_t second);  // of that second of the day
// Whether the idle time has run out at `now` (seconds since midnight).
bool IdleTimeUp(double now);

}  // namespace zef
