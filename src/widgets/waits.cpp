#include "widgets/waits.h"

#include "machine/machine.h"
#include "widgets/pointer_readout.h"

namespace zef {

void WaitPress() {
  int16_t left = 0, right, x, y;
  do MouseStatus(left, right, x, y);
  while (left != -1);
}

void WaitPressWithReadout(int16_t& last_x, int16_t& last_y) {
  int16_t left, right, x, y;
  do {
    MouseStatus(left, right, x, y);
    M().keyboard.Inkey();
    if (x != last_x || y != last_y) PointerReadout();
    last_x = x;
    last_y = y;
  } while (left != -1);
}

void WaitAnyKey() {
  const Keyboard::AnyKeyWait waiting(M().keyboard);
  while (M().keyboard.Inkey().empty()) {
  }
}

}  // namespace zef
