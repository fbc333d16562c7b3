#pragma once
// The grey push button.
#include <cstdint>
#include <string_view>

namespace zef {

// A caption of n characters gives a button from x to x + 8n + 24 and from y to y + 23; the outer
// two pixels on every side are left to the background. Does not touch the pointer.
void PushButton(int16_t x, int16_t y, int16_t pressed, std::string_view caption);
// The press sequence: in while the left button is held, wherever the pointer goes, then out again.
void PressButton(int16_t x, int16_t y, std::string_view caption);

}  // namespace zef
