#pragma once
// The grey push button.
#include <cstdint>
#include <string_view>

#include "base/rect.h"

namespace zef {

// A button's right end and bottom row, from its corner: the caption's 8 pixels a character with
// 12 of margin on either side, and 24 rows. The outer two pixels on every side are left to the
// background.
constexpr int PushButtonRight(int x, std::string_view caption) { return x + 8 * static_cast<int>(caption.size()) + 24; }
constexpr int PushButtonBottom(int y) { return y + 23; }
// Where the button lies, both edges included: what a dialog measures the button's hit area from.
constexpr Rect PushButtonExtent(int16_t x, int16_t y, std::string_view caption) {
  return {x, y, static_cast<int16_t>(PushButtonRight(x, caption)), static_cast<int16_t>(PushButtonBottom(y))};
}

// Draws the button with its corner at (x, y). Does not touch the pointer.
void PushButton(int16_t x, int16_t y, int16_t pressed, std::string_view caption);
// The press sequence: in while the left button is held, wherever the pointer goes, then out again.
void PressButton(int16_t x, int16_t y, std::string_view caption);

}  // namespace zef
