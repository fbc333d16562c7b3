#pragma once
// What the screen shows, as values: whole video pages, for "the screen equals what it was, to the
// pixel" and friends, and the rows of the text mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace zef::test {

using Page = std::vector<uint8_t>;

inline Page Snapshot(int index) {
  const uint8_t* p = M().screen.page(index);
  return Page(p, p + kScreenWidth * kScreenHeight);
}

// The colour at (x, y); -1 off the screen or on a page never taken.
inline int At(const Page& page, int x, int y) {
  const size_t i = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x);
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight || i >= page.size()) return -1;
  return page[i];
}

struct Area {
  int x1, y1, x2, y2;  // edges included
  bool Holds(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// Equal pages (outside the areas left out, if any), or how many pixels differ and where the first
// one is.
inline ::testing::AssertionResult SamePage(const Page& actual, const Page& expected,
                                           std::initializer_list<Area> left_out = {}) {
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "pages of different sizes";
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
    if (actual[i] == expected[i]) continue;
    bool counted = true;
    for (const Area& area : left_out) counted = counted && !area.Holds(x, y);
    if (counted && differ++ == 0) first = i;
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differ << " pixels differ, the first at (" << first % kScreenWidth << ", " << first / kScreenWidth
         << "): " << int{actual[first]} << " instead of " << int{expected[first]};
}

// A row of the text screen (counted from 1) as it shows, without its trailing blanks.
inline std::string TextRow(int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) text += static_cast<char>(M().screen.cell(row, column).ch);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace zef::test
