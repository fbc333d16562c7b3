#pragma once
// The round option button of a choice among several.
#include <cstdint>

namespace zef {

inline constexpr int kOptionButtonSide = 13;

// A round option button kOptionButtonSide pixels across with its top-left corner at (x, y), with
// the dot in it when chosen is not 0. Hides the pointer around the drawing.
void OptionButton(int16_t x, int16_t y, int16_t chosen);

}  // namespace zef
