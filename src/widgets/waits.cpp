#include "widgets/waits.h"

#include "machine/machine.h"
#include "widgets/keyboard_reach.h"
#include "widgets/pointer_readout.h"

namespace zef {

void WaitPress() {
  int16_t left = 0, right, x, y;
  do MouseStatus(left, right, x, y);
  while (left != -1);
}

// Keyboard reach is looked at on every poll: the page may turn it on or off at any time.
std::string WaitPressOrKey() {
  for (;;) {
    int16_t left, right, x, y;
    MouseStatus(left, right, x, y);
    if (left == -1) return {};
    if (!KeyboardReach()) continue;
    std::string key = M().keyboard.Inkey();
    if (!key.empty()) return key;
  }
}

std::string WaitPressWithReadout(int16_t& last_x, int16_t& last_y) {
  int16_t left, right, x, y;
  do {
    MouseStatus(left, right, x, y);
    std::string key = M().keyboard.Inkey();
    if (x != last_x || y != last_y) PointerReadout();
    last_x = x;
    last_y = y;
    if (!key.empty() && KeyboardReach()) return key;
  } while (left != -1);
  return {};
}

void WaitAnyKey() {
  const Keyboard::AnyKeyWait waiting(M().keyboard);
  while (M().keyboard.Inkey().empty()) {
  }
}

}  // namespace zef
