#pragma once
// Whether a snapshot shows a text on the dialog body and nothing else around it.
#include <gtest/gtest.h>

#include <string>

#include "base/shell_state.h"
#include "gfx/text.h"
#include "support/page_compare.h"

namespace zef::test {

// Compares the band of `shot` from x1 to x2, one row above the text at (x, y) to one below it,
// with the text drawn alone over the `dbox` colour. Draws on page 0 to find out.
inline ::testing::AssertionResult ShowsText(const Page& shot, const std::string& text, int x, int y, int x1, int x2) {
  M().screen.FilledBox(x1, y - 1, x2, y + 8, S().settings.dbox);
  DrawText(text, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  const Page drawn = Snapshot(0);
  for (int py = y - 1; py <= y + 8; ++py)
    for (int px = x1; px <= x2; ++px)
      if (At(shot, px, py) != At(drawn, px, py))
        return ::testing::AssertionFailure() << "'" << text << "' differs at (" << px << ", " << py << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace zef::test
