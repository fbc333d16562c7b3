#pragma once
// A rectangle of the screen by its two corners, both edges included.
#include <cstdint>

#include "machine/mouse.h"

namespace zef {

// How far each side of a rectangle moves in; a negative amount moves it out.
struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Rect {
  int16_t x1, y1, x2, y2;
  bool HoldsPointer() const { return MouseIn(x1, y1, x2, y2) == 1; }
  // The sides moved in, wrapping to 16 bits: a rectangle only compared with the pointer cannot overflow.
  constexpr Rect Inset(Insets by) const {
    return {static_cast<int16_t>(x1 + by.left), static_cast<int16_t>(y1 + by.top), static_cast<int16_t>(x2 - by.right),
            static_cast<int16_t>(y2 - by.bottom)};
  }
};

}  // namespace zef
