#pragma once
// A rectangle of the screen by its two corners, both edges included.
#include <cstdint>

#include "machine/mouse.h"

namespace zef {

struct Rect {
  int16_t x1, y1, x2, y2;
  bool HoldsPointer() const { return MouseIn(x1, y1, x2, y2) == 1; }
};

}  // namespace zef
