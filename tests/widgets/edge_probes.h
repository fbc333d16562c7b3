#pragma once
// Presses just inside and just outside each side of a hit area, halfway along the side: where an
// area that is off by a pixel shows.
#include <array>

#include "support/page_compare.h"

namespace zef::test {

struct Probe {
  int x, y;
  const char* where;
};

inline std::array<Probe, 8> EdgeProbes(const Area& area) {
  const int middle_x = (area.x1 + area.x2) / 2, middle_y = (area.y1 + area.y2) / 2;
  return {{
      {area.x1, middle_y, "on the left edge"},
      {area.x1 - 1, middle_y, "left of it"},
      {area.x2, middle_y, "on the right edge"},
      {area.x2 + 1, middle_y, "right of it"},
      {middle_x, area.y1, "on the top edge"},
      {middle_x, area.y1 - 1, "above it"},
      {middle_x, area.y2, "on the bottom edge"},
      {middle_x, area.y2 + 1, "below it"},
  }};
}

}  // namespace zef::test
