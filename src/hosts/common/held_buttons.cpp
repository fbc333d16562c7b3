/*
 * Delays a button's release until its press has been read and has lasted kShortestClickMicros. Set
 * passes presses on at once and holds back early releases, which ReleaseSeen later delivers.
 */
#include "hosts/common/held_buttons.h"

namespace zef {

void HeldButtons::Set(MouseDriver& mouse, int button, bool down, uint64_t now) {
  if (down) {
    press_read_[button] = false;
    release_pending_[button] = false;
    pressed_at_[button] = now;
    mouse.SetButton(button, true);
  } else if (!press_read_[button] || now - pressed_at_[button] < kShortestClickMicros) {
    release_pending_[button] = true;
  } else {
    mouse.SetButton(button, false);
  }
}

void HeldButtons::ReleaseSeen(MouseDriver& mouse, uint64_t now) {
  for (int button = 0; button < 2; ++button) {
    // Pressed at 0 and let go at 10000, a button is released here at 40000 or later, once read.
    if (release_pending_[button] && press_read_[button] && now - pressed_at_[button] >= kShortestClickMicros) {
      release_pending_[button] = false;
      mouse.SetButton(button, false);
    }
  }
}

}  // namespace zef
