#pragma once
// The desktop's polling loop: menu bar clicks, the hot corner, the menu-bar clock, the pointer
// readout in the Mouse window and the idle timer that starts the screen saver.
#include <cstdint>
#include <string>

namespace zef {

struct MainLoop {
  int16_t left = 0, right = 0;    // button states of the current pass: -1 down, else 0
  int16_t x = 0, y = 0;           // pointer position of the current pass
  int16_t last_x = 0, last_y = 0; // position seen by the pass before
  double idle_timer = 0;          // seconds since midnight of the last movement or click
  std::string last_clock;         // what the clock box shows
  uint32_t clock_second = UINT32_MAX;  // the second of the day it shows
};

// One pass of the loop; the shell runs passes back to back for ever.
void MainLoopPass();

// "09:05:10am", " 1:05:10pm": the time of day for the menu bar.
std::string ClockText();
std::string ClockText(uint32_t second);  // of that second of the day
// Redraws the Mouse window's coordinates from a fresh read of the pointer.
void PointerReadout();
// Whether the idle time has run out at `now` (seconds since midnight).
bool IdleTimeUp(double now);

}  // namespace zef
