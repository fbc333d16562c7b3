#include "gfx/frames.h"

#include <gtest/gtest.h>

#include "support/test_shell.h"

namespace zef {
namespace {

class FramesTest : public test::ShellTest {
 protected:
  FramesTest() {
    screen().EnterGraphics();
    screen().FilledBox(0, 0, 639, 349, kGround);
    Settings& s = tm.shell.settings;
    s.dbox = 3;
    s.bc1 = 14;
    s.bc2 = 5;
    s.activetitlebar = 1;
    s.bartext = 12;
  }
  ScreenDevice& screen() { return tm.machine.screen; }
  static constexpr int kGround = 6;
};

TEST_F(FramesTest, BevelMovesTheCornersByItsPressedFlag) {
  const struct {
    int16_t pressed;
    int16_t x1, y1, x2, y2;
  } cases[] = {
      {0, 100, 48, 140, 78},  // raised: both y lowered by 2
      {1, 101, 49, 140, 78},  // pressed: then x1 and y1 raised by 1
      {7, 101, 49, 140, 78},
      {-1, 100, 48, 140, 78},  // negative: sunken look, but no raise
  };
  for (const auto& c : cases) {
    const Rect moved = Bevel(100, 50, 140, 80, c.pressed);
    EXPECT_EQ(moved.x1, c.x1) << c.pressed;
    EXPECT_EQ(moved.y1, c.y1) << c.pressed;
    EXPECT_EQ(moved.x2, c.x2) << c.pressed;
    EXPECT_EQ(moved.y2, c.y2) << c.pressed;
  }
}

TEST_F(FramesTest, BevelDrawsFaceAndEdgesWithinItsPanel) {
  for (const int16_t pressed : {int16_t{0}, int16_t{1}, int16_t{-1}}) {
    const int light = pressed == 0 ? 15 : 8, dark = pressed == 0 ? 8 : 15;
    screen().FilledBox(0, 0, 639, 349, kGround);
    Bevel(100, 50, 140, 80, pressed);
    // The panel covers columns x1 + 2 .. x2 - 2 and rows y1 .. y2 - 4.
    const struct {
      int x, y, colour;
    } pixels[] = {
        {102, 50, light}, {137, 50, light}, {102, 51, light}, {103, 75, light},  // top rows, left columns
        {104, 52, 7},     {136, 75, 7},                                          // the face
        {102, 76, dark},  {138, 76, dark},  {138, 50, dark}, {137, 75, dark},    // bottom row, right columns
        {137, 51, dark},
        {101, 60, kGround}, {139, 60, kGround}, {120, 49, kGround}, {120, 77, kGround},  // just outside
    };
    for (const auto& p : pixels) EXPECT_EQ(screen().Point(p.x, p.y), p.colour) << pressed << " " << p.x << "," << p.y;
  }
}

TEST_F(FramesTest, CloseBoxIsARaisedPanelWithABlackCross) {
  CloseBox(300, 100);
  // Panel from Bevel(297, 99, 313, 114): columns 299..311, rows 99..110.
  EXPECT_EQ(screen().Point(299, 99), 15);
  EXPECT_EQ(screen().Point(311, 110), 8);
  EXPECT_EQ(screen().Point(298, 104), kGround);
  EXPECT_EQ(screen().Point(312, 104), kGround);
  EXPECT_EQ(screen().Point(305, 111), kGround);
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(screen().Point(303 + i, 103 + i), 0);
    EXPECT_EQ(screen().Point(303 + i, 107 - i), 0);
  }
  EXPECT_EQ(screen().Point(304, 103), 7);
}

TEST_F(FramesTest, WindowFrameGrooveTitleBarAndCloseBox) {
  const int x1 = 200, y1 = 100, x2 = 400, y2 = 220;
  DrawWindow(x1, y1, x2, y2, "");
  const struct {
    int x, y, colour;
  } pixels[] = {
      {x1 + 50, y1 + 60, 3},                                   // body in dbox
      {x1, y1, 14},          {x2, y1, 14},  {x1, y2 - 1, 14},  // top and left edges in bc1
      {x1, y2, 8},           {x2, y2, 8},   {x2, y1 + 1, 8},   // bottom and right edges always 8
      {x1 + 2, y1 + 2, 5},   {x2 - 3, y1 + 2, 5}, {x1 + 2, y1 + 14, 5},  // groove top and left in bc2
      {x1 + 2, y1 + 15, 14}, {x2 - 2, y1 + 15, 14}, {x2 - 2, y1 + 2, 14},  // its bottom and right in bc1
      {x1 + 3, y1 + 3, 1},   {x2 - 18, y1 + 14, 1}, {x2 - 4, y1 + 2, 5},  // the bar in activetitlebar
      {x2 - 3, y1 + 8, 3},                                     // the bar ends at x2 - 4
      {x2 - 17, y1 + 3, 15}, {x2 - 5, y1 + 14, 8},             // close box corners
      {x2 - 13, y1 + 7, 0},  {x2 - 9, y1 + 11, 0}, {x2 - 13, y1 + 11, 0}, {x2 - 9, y1 + 7, 0},  // its cross
      {x1 + 1, y1 + 16, 3},
  };
  for (const auto& p : pixels) EXPECT_EQ(screen().Point(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_EQ(screen().Point(x1 - 1, y1), kGround);
  EXPECT_EQ(screen().Point(x1, y2 + 1), kGround);
}

TEST_F(FramesTest, AbsentColoursDrawFifteenButTheDarkEdgesStayEight) {
  Settings& s = tm.shell.settings;
  s.dbox = s.bc1 = s.bc2 = s.activetitlebar = s.bartext = -1;
  DrawWindow(10, 30, 200, 120, "");
  EXPECT_EQ(screen().Point(100, 80), 15);
  EXPECT_EQ(screen().Point(10, 30), 15);
  EXPECT_EQ(screen().Point(12, 32), 15);
  EXPECT_EQ(screen().Point(50, 40), 15);
  EXPECT_EQ(screen().Point(10, 120), 8);
  EXPECT_EQ(screen().Point(200, 60), 8);
}

TEST_F(FramesTest, TitleDrawsInBartextAndALongOneRunsPastTheWindow) {
  const int x1 = 100, y1 = 40, x2 = 180, y2 = 90;
  DrawWindow(x1, y1, x2, y2, std::string(20, 'M'));
  int inside = 0, beyond = 0;
  for (int y = y1 + 5; y < y1 + 13; ++y) {
    for (int x = x1 + 5; x < x1 + 5 + 8 * 20; ++x) {
      if (screen().Point(x, y) != 12) continue;
      if (x < x2 - 17) ++inside;
      if (x > x2) ++beyond;
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_GT(beyond, 0);
  // The close box is drawn over the title.
  EXPECT_EQ(screen().Point(x2 - 13, y1 + 7), 0);
  EXPECT_EQ(screen().Point(x2 - 14, y1 + 6), 7);
}

}  // namespace
}  // namespace zef
