/*
 * Drives a ScreenDevice directly and reads the result back pixel by pixel or cell by cell. The
 * fixture gives each graphics test a fresh device already in graphics mode, so no test sees
 * another's drawing. The text test makes its own device and enters text mode instead.
 */
#include "machine/screen.h"

#include <gtest/gtest.h>

#include "machine/errors.h"

namespace zef {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { screen.EnterGraphics(); }
  ScreenDevice screen;
};

TEST_F(ScreenTest, StyledLineStartsAtTheSmallerXWhicheverEndIsGiven) {
  // Bit 15 decides the first pixel from the left end, bit 14 the next.
  screen.Line(10, 5, 0, 5, 4, 0xA000);  // 1010 0000 ...
  EXPECT_EQ(screen.Point(0, 5), 4);
  EXPECT_EQ(screen.Point(1, 5), 0);
  EXPECT_EQ(screen.Point(2, 5), 4);
  EXPECT_EQ(screen.Point(3, 5), 0);
  // Column 10 takes bit 15 - 10 = 5, which is clear. Had the pattern begun at the end given first,
  // this pixel would be drawn.
  EXPECT_EQ(screen.Point(10, 5), 0);
}

TEST_F(ScreenTest, ZeroStyleBitsLeaveThePixelAsItWas) {
  screen.FilledBox(0, 0, 20, 0, 2);
  // Only bits 15 and 0 are set, so columns 0 and 15 are drawn and those between keep colour 2.
  screen.Line(0, 0, 15, 0, 9, 0x8001);
  EXPECT_EQ(screen.Point(0, 0), 9);
  EXPECT_EQ(screen.Point(1, 0), 2);
  EXPECT_EQ(screen.Point(15, 0), 9);
  EXPECT_EQ(screen.Point(16, 0), 2);
}

TEST_F(ScreenTest, LinesClipAtTheEdgesAndDrawBothEnds) {
  screen.Line(630, 16, 640, 16, 8);
  for (int x = 630; x < 640; ++x) EXPECT_EQ(screen.Point(x, 16), 8) << x;
  screen.Line(5, -3, 5, 2, 1);
  for (int y = 0; y <= 2; ++y) EXPECT_EQ(screen.Point(5, y), 1);
}

TEST_F(ScreenTest, ColoursAboveFifteenDrawFifteenAndOnlyTheLowByteCounts) {
  const struct {
    int colour, drawn;
  } cases[] = {{0, 0}, {7, 7}, {15, 15}, {16, 15}, {255, 15}, {-1, 15}, {256 + 4, 4}, {-256 + 3, 3}};
  for (const auto& c : cases) {
    screen.Pset(1, 1, c.colour);
    EXPECT_EQ(screen.Point(1, 1), c.drawn) << c.colour;
  }
}

TEST_F(ScreenTest, BoxesTakeTheirCornersInEitherOrder) {
  screen.FilledBox(12, 8, 10, 6, 5);
  for (int y = 6; y <= 8; ++y)
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(screen.Point(x, y), 5);
  EXPECT_EQ(screen.Point(9, 6), 0);
  EXPECT_EQ(screen.Point(13, 8), 0);
  screen.Box(40, 30, 30, 20, 3);
  EXPECT_EQ(screen.Point(30, 20), 3);
  EXPECT_EQ(screen.Point(40, 30), 3);
  EXPECT_EQ(screen.Point(35, 25), 0);
}

TEST_F(ScreenTest, BlocksSaveAndPutBackExactly) {
  screen.Pset(3, 4, 9);
  screen.Pset(5, 6, 12);
  const Block block = screen.Get(3, 4, 5, 6);
  // Both corners belong to the block, so columns 3 to 5 make a width of 3.
  ASSERT_EQ(block.width, 3);
  ASSERT_EQ(block.height, 3);
  screen.Put(100, 200, block);
  EXPECT_EQ(screen.Point(100, 200), 9);
  EXPECT_EQ(screen.Point(102, 202), 12);
  EXPECT_EQ(screen.Point(101, 201), 0);
  // Three columns from 639 would run past the right edge; a block is refused there, where a line
  // is clipped.
  EXPECT_THROW(screen.Put(639, 0, block), DosError);
}

TEST_F(ScreenTest, PageCopyAndPaletteRestore) {
  screen.Pset(7, 7, 14);
  screen.CopyPage(0, 1);
  screen.SetPages(1, 0);
  EXPECT_EQ(screen.Point(7, 7), 14);
  screen.SetPaletteBlack(14);
  EXPECT_EQ(screen.palette(14), Rgb{});
  screen.RestorePalette();
  EXPECT_EQ(screen.palette(14), (Rgb{0xFF, 0xFF, 0x55}));
}

TEST(TextScreenTest, AFullLineThenALineEndMovesDownOnce) {
  ScreenDevice screen;
  screen.EnterText();
  screen.SetColours(15, 4);
  screen.Print(std::string(80, ' '));
  screen.Print("x");
  // The 80 blanks fill row 1 and their line end leads to row 2, where x lands; its own line end
  // leads to row 3. Counting the wrap and the line end separately would put x on row 3.
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cell(2, 1).ch, 'x');
  EXPECT_EQ(screen.cell(1, 80).bg, 4);
}

}  // namespace
}  // namespace zef
