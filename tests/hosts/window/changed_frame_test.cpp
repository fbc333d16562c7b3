// A frame drawn only where the picture changed must be the frame drawn whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "hosts/window/changed_rects.h"
#include "hosts/window/picture_scaler.h"

namespace zef {
namespace {

constexpr int kWidth = 640, kHeight = 350;

// The factor's bytes 0E, 0D and 0B rise without carrying into each other: the last index, 17,
// gives 0xEEDDBB. All 18 colours therefore differ, and a wrong index shows up as a wrong pixel.
std::array<uint32_t, 18> Colours() {
  std::array<uint32_t, 18> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i * 0x0E0D0B);
  return colours;
}

std::vector<uint32_t> DrawWhole(const PictureScaler& scaler, const std::vector<uint8_t>& picture) {
  const auto colours = Colours();
  std::vector<uint32_t> out(static_cast<size_t>(scaler.shown_width()) * scaler.shown_height());
  scaler.Draw(picture.data(), colours.data(), {0, 0, scaler.shown_width(), scaler.shown_height()}, out.data(),
              static_cast<size_t>(scaler.shown_width()));
  return out;
}

// Nothing is clipped here, so callers keep the rectangle inside the picture. One reaching past
// column 639 would run on into the next row.
void Fill(std::vector<uint8_t>& picture, int x, int y, int w, int h, uint8_t colour) {
  for (int row = y; row < y + h; ++row)
    for (int column = x; column < x + w; ++column) picture[static_cast<size_t>(row) * kWidth + column] = colour;
}

TEST(ChangedFrame, NothingChangedIsNoRectangle) {
  const std::vector<uint8_t> picture(size_t{kWidth} * kHeight, 3);
  EXPECT_TRUE(ChangedRects(picture.data(), picture.data(), kWidth, kHeight).empty());
}

TEST(ChangedFrame, RectanglesHoldEveryChangeAndLittleElse) {
  std::vector<uint8_t> before(size_t{kWidth} * kHeight, 3), after = before;
  Fill(after, 100, 200, 11, 19, 16);  // a pointer
  Fill(after, 527, 40, 107, 11, 7);   // the readout
  // Catches a comparison that stops one column or one row short.
  Fill(after, 639, 349, 1, 1, 0);     // the last pixel
  const auto rects = ChangedRects(before.data(), after.data(), kWidth, kHeight);
  ASSERT_EQ(rects.size(), 3u);
  // The rectangles come back from the top down, at rows 40, 200 and 349, not in the order they
  // were filled.
  EXPECT_EQ(rects[0], (PictureRect{527, 40, 107, 11}));
  EXPECT_EQ(rects[1], (PictureRect{100, 200, 11, 19}));
  EXPECT_EQ(rects[2], (PictureRect{639, 349, 1, 1}));
}

// Random changes, at the sizes the window takes: 4:3, square pixels, large, and smaller than the screen.
TEST(ChangedFrame, DrawingTheChangedPartsGivesTheWholeNewFrame) {
  const std::array<std::array<int, 2>, 5> sizes = {{{640, 480}, {640, 350}, {1365, 1024}, {320, 240}, {1001, 777}}};
  // A fixed seed gives the same pictures on each run, so a failing size and round can be repeated.
  std::mt19937 random(13);
  for (const auto& [w, h] : sizes) {
    PictureScaler scaler;
    scaler.Resize(kWidth, kHeight, w, h);
    ASSERT_EQ(scaler.shown_width(), w);
    ASSERT_EQ(scaler.shown_height(), h);
    std::vector<uint8_t> before(size_t{kWidth} * kHeight);
    for (uint8_t& pixel : before) pixel = static_cast<uint8_t>(random() % 18);
    for (int round = 0; round < 5; ++round) {
      std::vector<uint8_t> after = before;
      for (int change = 0; change < 4; ++change) {
        const int x = static_cast<int>(random() % kWidth), y = static_cast<int>(random() % kHeight);
        // The size is cut at the picture's edge: from x = 630 at most 10 columns are filled.
        Fill(after, x, y, std::min(1 + static_cast<int>(random() % 30), kWidth - x),
             std::min(1 + static_cast<int>(random() % 30), kHeight - y), static_cast<uint8_t>(random() % 18));
      }
      // The frame starts as the old picture and only the changed parts are drawn over it. A shown
      // pixel that a change affects but no part covers keeps its old colour and fails the
      // comparison, including pixels blended at a part's edge.
      std::vector<uint32_t> frame = DrawWhole(scaler, before);
      const auto colours = Colours();
      size_t drawn = 0;
      for (const PictureRect& changed : ChangedRects(before.data(), after.data(), kWidth, kHeight)) {
        const PictureRect part = scaler.Shown(changed);
        drawn += static_cast<size_t>(part.w) * part.h;
        scaler.Draw(after.data(), colours.data(), part, frame.data(), static_cast<size_t>(w));
      }
      ASSERT_EQ(frame, DrawWhole(scaler, after)) << w << "x" << h << " round " << round;
      // Four changes of at most 30 by 30 touch no more than 3600 of the picture's 224000 pixels,
      // so half the frame is a generous limit. It rules out passing by simply redrawing
      // everything.
      EXPECT_LT(drawn, frame.size() / 2) << "the changes drew most of the frame";
      before = after;
    }
  }
}

// Whole-pixel enlargement first: at 640x480 each column is one screen column, and rows mix two
// screen rows only where they meet.
TEST(ChangedFrame, ScaledPixelsStaySharp) {
  PictureScaler scaler;
  scaler.Resize(kWidth, kHeight, 640, 480);
  std::vector<uint8_t> picture(size_t{kWidth} * kHeight, 0);
  // Even rows get colour 15 and odd rows stay 0, so each row differs from its neighbours and any
  // blend of two is neither pure colour.
  for (int y = 0; y < kHeight; y += 2) Fill(picture, 0, y, kWidth, 1, 15);
  const auto colours = Colours();
  const std::vector<uint32_t> frame = DrawWhole(scaler, picture);
  int pure = 0;
  for (int y = 0; y < 480; ++y) {
    // Each picture row has one colour throughout, so the first pixel must stand for its whole
    // screen row.
    const uint32_t c = frame[static_cast<size_t>(y) * 640];
    pure += c == colours[0] || c == colours[15];
    for (int x = 1; x < 640; ++x) ASSERT_EQ(frame[static_cast<size_t>(y) * 640 + x], c) << x << "," << y;
  }
  // 350 rows meet at 349 places, and each meeting can blur at most one of the 480 screen rows. At
  // least 131 should stay pure; the test asks for 130.
  EXPECT_GE(pure, 480 - 350) << "too many rows blur two screen rows";
}

}  // namespace
}  // namespace zef
