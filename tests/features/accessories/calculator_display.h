#pragma once
// Whether a shot's Calculator display holds a text alone, right-aligned in its white field.
#include <gtest/gtest.h>

#include <string_view>

#include "gfx/text.h"
#include "support/page_compare.h"

namespace zef::test {

inline constexpr Area kCalculatorField{31, 146, 165, 156};

// Draws on page 0 of the current machine to find out.
inline ::testing::AssertionResult DisplayShows(const Page& shot, std::string_view text) {
  const Area& f = kCalculatorField;
  M().screen.FilledBox(f.x1, f.y1, f.x2, f.y2, 15);
  DrawText(text, static_cast<int16_t>(166 - 8 * static_cast<int>(text.size())), 147, 0);
  const Page drawn = Snapshot(0);
  for (int y = f.y1; y <= f.y2; ++y)
    for (int x = f.x1; x <= f.x2; ++x)
      if (At(shot, x, y) != At(drawn, x, y))
        return ::testing::AssertionFailure() << "the display is not '" << text << "' at (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace zef::test
