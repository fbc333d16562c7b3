#pragma once
// The modal waits of dialogs and boxes: for a press of the left button, or for a key.
#include <cstdint>
#include <string>

namespace zef {

// Polls until the left button is down.
void WaitPress();
// Polls until the left button is down or, with keyboard reach on, a key comes: the key, or empty
// for the press.
std::string WaitPressOrKey();
// Polls until the left button is down, throwing keys away and keeping the Mouse window's readout
// current; last_x and last_y carry the position the readout was last drawn for. With keyboard
// reach on, a key ends the wait as well and is given back; empty for a press.
std::string WaitPressWithReadout(int16_t& last_x, int16_t& last_y);
// Waits for one key (an extended key counts as one) and throws it away.
void WaitAnyKey();

}  // namespace zef
