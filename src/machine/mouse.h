#pragma once
// The DOS mouse driver (interrupt 33h, functions 0 to 3) and the shell's routines over it.
#include <cstdint>

namespace zef {

class Host;

class MouseDriver {
 public:
  explicit MouseDriver(Host& host) : host_(&host) {}

  // Interrupt 33h: the function number in ax; results come back in the four registers. Without a
  // driver the registers come back unchanged.
  void Interrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

  // The host's side: the device itself.
  void SetInstalled(bool installed) { installed_ = installed; }
  void MoveTo(int x, int y);
  void SetButton(int button, bool down);  // 0 left, 1 right
  bool pointer_visible() const { return installed_ && counter_ >= 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  int buttons() const { return buttons_; }

 private:
  Host* host_;
  bool installed_ = true;
  int counter_ = -1;  // the pointer shows while the counter is 0
  int x_ = 320, y_ = 175;
  int buttons_ = 0;
};

// The shell's routines. Button states are -1 while down, else 0; MouseIn answers 1 or 0.
void MouseCall(int16_t& m1, int16_t& m2, int16_t& m3, int16_t& m4);
int16_t MouseReset();
void MouseShow();
void MouseHide();
void MouseStatus(int16_t& left, int16_t& right, int16_t& x, int16_t& y);
int16_t MouseIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void WaitRelease();

}  // namespace zef
