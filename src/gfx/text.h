#pragma once
// Text on the graphics screen, from the 8x8 ROM font: transparent, with an optional drop shadow.
#include <cstdint>
#include <string_view>

namespace zef {

// Draws text with its first cell's top-left corner at (x, y) and returns the x after the text.
// A shadow colour selector of 1 gives a light-grey shadow, anything else a black one.
int16_t DrawText(std::string_view text, int16_t x, int16_t y, int16_t colour, int16_t shadow = 0,
                 int16_t shadow_selector = 0);

}  // namespace zef
