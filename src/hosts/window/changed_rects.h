#pragma once
// Where a picture changed since the last one shown: a few rectangles that cover every pixel that
// differs, so a frame costs what its changes cost.
#include <cstdint>
#include <vector>

#include "hosts/window/picture_rect.h"

namespace zef {

// Both pictures are `width` x `height` bytes, row by row. Nothing differs: no rectangle.
std::vector<PictureRect> ChangedRects(const uint8_t* before, const uint8_t* after, int width, int height);

}  // namespace zef
