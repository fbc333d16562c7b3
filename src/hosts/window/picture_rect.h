#pragma once
// A rectangle of pixels: left and top, width and height.
namespace zef {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRect&) const = default;
};

}  // namespace zef
