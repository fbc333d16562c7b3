#include "hosts/window/changed_rects.h"

#include <algorithm>
#include <cstring>

namespace zef {

namespace {

// Past this many pieces, one rectangle around them all costs less than sending each.
constexpr size_t kMostRects = 16;

}  // namespace

std::vector<PictureRect> ChangedRects(const uint8_t* before, const uint8_t* after, int width, int height) {
  std::vector<PictureRect> rects;
  const auto w = static_cast<size_t>(width);
  // Rows that changed in a row make one band, as wide as the widest change in it.
  bool open = false;
  int left = 0, right = 0;
  for (int y = 0; y <= height; ++y) {
    const uint8_t* a = before + static_cast<size_t>(y) * w;
    const uint8_t* b = after + static_cast<size_t>(y) * w;
    const bool changed = y < height && std::memcmp(a, b, w) != 0;
    if (changed) {
      int first = 0, last = width - 1;
      while (a[first] == b[first]) ++first;
      while (a[last] == b[last]) --last;
      if (!open) {
        rects.push_back({first, y, 0, 0});
        left = first;
        right = last;
        open = true;
      }
      left = std::min(left, first);
      right = std::max(right, last);
    } else if (open) {
      PictureRect& band = rects.back();
      band.x = left;
      band.w = right - left + 1;
      band.h = y - band.y;
      open = false;
    }
  }
  if (rects.size() > kMostRects) {
    PictureRect all = rects.front();
    int x2 = all.x + all.w, y2 = all.y + all.h;
    for (const PictureRect& r : rects) {
      all.x = std::min(all.x, r.x);
      x2 = std::max(x2, r.x + r.w);
      y2 = std::max(y2, r.y + r.h);
    }
    all.w = x2 - all.x;
    all.h = y2 - all.y;
    rects.assign(1, all);
  }
  return rects;
}

}  // namespace zef
