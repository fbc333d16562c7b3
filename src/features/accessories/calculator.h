#pragma once
// The Calculator: a display and a pad of push buttons, worked with the mouse alone. Operators
// apply strictly from left to right, and every step is rounded to a 16-bit integer.
namespace zef {

// Runs until its close box is pressed, then restores the desktop from the page 1 backup.
void Calculator();

}  // namespace zef
