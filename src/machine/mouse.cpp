/*
 * Answers the shell's mouse calls from the position and buttons the host sets through MoveTo and
 * SetButton. The free functions load a function number into four registers and pass them through
 * MouseCall to the current machine's driver. A status call polls the host before it reads that
 * state, so input applied during the poll is already in the answer.
 */
#include "machine/mouse.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace zef {

void MouseDriver::Interrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  if (!installed_) return;
  switch (ax) {
    case 0:  // reset: pointer hidden at the centre of the screen
      counter_ = -1;
      x_ = kScreenWidth / 2;
      y_ = kScreenHeight / 2;
      ax = -1;
      bx = 2;
      break;
    case 1:
      // Hides stack but shows do not: from 0, two hides give -2 and need two shows, while a third
      // changes nothing.
      if (counter_ < 0) ++counter_;
      break;
    case 2:
      --counter_;
      break;
    case 3:
      host_->OnPoll(Poll::Pointer);
      bx = static_cast<int16_t>(buttons_);
      cx = static_cast<int16_t>(x_);
      dx = static_cast<int16_t>(y_);
      break;
    default:
      break;
  }
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = std::clamp(x, 0, kScreenWidth - 1);
  y_ = std::clamp(y, 0, kScreenHeight - 1);
}

void MouseDriver::SetButton(int button, bool down) {
  const int bit = 1 << button;
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

void MouseCall(int16_t& m1, int16_t& m2, int16_t& m3, int16_t& m4) { M().mouse.Interrupt(m1, m2, m3, m4); }

int16_t MouseReset() {
  // Without a driver m1 comes back as the 0 set here; after a reset it is -1.
  int16_t m1 = 0, m2 = 0, m3 = 0, m4 = 0;
  MouseCall(m1, m2, m3, m4);
  return m1;
}

void MouseShow() {
  int16_t m1 = 1, m2 = 0, m3 = 0, m4 = 0;
  MouseCall(m1, m2, m3, m4);
}

void MouseHide() {
  int16_t m1 = 2, m2 = 0, m3 = 0, m4 = 0;
  MouseCall(m1, m2, m3, m4);
}

void MouseStatus(int16_t& left, int16_t& right, int16_t& x, int16_t& y) {
  int16_t m1 = 3, m2 = 0, m3 = 0, m4 = 0;
  MouseCall(m1, m2, m3, m4);
  left = (m2 & 1) ? -1 : 0;
  right = (m2 & 2) ? -1 : 0;
  x = m3;
  y = m4;
}

int16_t MouseIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t left, right, x, y;
  MouseStatus(left, right, x, y);
  return (x1 <= x && x <= x2 && y1 <= y && y <= y2) ? 1 : 0;
}

void WaitRelease() {
  int16_t left, right, x, y;
  // Each round polls the host, which gives the release its chance to arrive.
  do MouseStatus(left, right, x, y);
  while (left == -1);
}

}  // namespace zef
