/*
 * Checks DrawText pixel by pixel: against the ROM font's bits, against a slow reference built from
 * styled lines, and at the limits of the screen and of 16-bit arithmetic. DrawText returns the x
 * where the next character would go, eight further for each character drawn. DrawWithLines gives
 * the same result through its x reference, so the two can be run side by side on separate screens
 * and their pages compared.
 */
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/errors.h"
#include "machine/font.h"
#include "support/test_shell.h"

namespace zef {
namespace {

using namespace std::string_view_literals;

// No text or shadow in these tests is drawn in colour 2, so a pixel of this colour was left alone.
constexpr int kBackground = 2;

class DrawTextTest : public test::ShellTest {
 protected:
  DrawTextTest() {
    screen().EnterGraphics();
    screen().FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
  }
  ScreenDevice& screen() { return tm.machine.screen; }
  bool Lit(uint8_t code, int row, int bit) const { return (RomFontRow(code, row) >> bit) & 1; }
};

// The routine as the shell's own lines would draw it: two styled lines a glyph row.
void DrawWithLines(ScreenDevice& screen, std::string_view text, int& x, int y, int colour, bool shadow,
                   int shadow_colour) {
  for (char ch : text) {
    for (int r = 0; r < 8; ++r) {
      // Times 128 moves glyph bits 7 to 0 up to style bits 14 to 7. Bit 15 stays clear, which
      // keeps column x blank, and glyph bit 0 falls beyond the eight pixels of the line. A full
      // row 0xFF becomes 0x7F80 and lights x + 1 to x + 7.
      const auto style = static_cast<uint16_t>(RomFontRow(static_cast<uint8_t>(ch), r) * 128);
      // The shadow goes first. Row r casts it on row r + 2, whose text comes later in the loop and
      // so covers it; the next character likewise covers what spills into its cell.
      if (shadow) screen.Line(x + 9, y + r + 2, x + 2, y + r + 2, shadow_colour, style);
      screen.Line(x + 7, y + r, x, y + r, colour, style);
    }
    x += 8;
  }
}

TEST_F(DrawTextTest, GlyphBitsLandOneColumnRightOfTheCellAndLeaveTheRestAlone) {
  const struct {
    uint8_t code;
    int x, y, colour;
  } cases[] = {{'A', 40, 30, 15}, {'g', 0, 0, 4}, {0xDB, 100, 200, 14}, {0xC4, 631, 342, 1}, {'W', -3, 17, 9}};
  for (const auto& c : cases) {
    screen().FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
    DrawText(std::string(1, static_cast<char>(c.code)), static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
             static_cast<int16_t>(c.colour));
    for (int r = 0; r < 8; ++r)
      for (int dx = 0; dx <= 8; ++dx) {
        const int bit = 8 - dx;  // column x + dx shows glyph bit 8 - dx
        // The ends of the range, dx 0 and 8, stand for bits 8 and 0, and neither is ever drawn.
        const bool lit = bit >= 1 && bit <= 7 && Lit(c.code, r, bit);
        const int px = c.x + dx, py = c.y + r;
        // Point is negative off the screen. 'W' at -3 has three such columns, while 0xC4 at
        // 631,342 just fits, ending on 639,349.
        if (screen().Point(px, py) < 0) continue;
        EXPECT_EQ(screen().Point(px, py), lit ? c.colour : kBackground) << int{c.code} << " at " << px << "," << py;
      }
  }
}

TEST_F(DrawTextTest, ShadowSitsTwoRightTwoDownInTheSelectedColourUnderTheText) {
  const struct {
    // Only 1 selects colour 7; the other selectors tried, 2 and -1 among them, give 0.
    int16_t selector;
    int shadow_colour;
  } cases[] = {{1, 7}, {0, 0}, {2, 0}, {-1, 0}};
  for (const auto& c : cases) {
    screen().FilledBox(0, 0, 100, 100, kBackground);
    // The full block shows both rules at once: its shadow overlaps the text two rows down.
    DrawText("\xDB", 20, 30, 14, 1, c.selector);
    for (int r = 0; r < 10; ++r)
      for (int px = 20; px <= 30; ++px) {
        const bool text = r < 8 && px >= 21 && px <= 27;
        const bool shadow = r >= 2 && px >= 23 && px <= 29;
        const int expected = text ? 14 : shadow ? c.shadow_colour : kBackground;
        EXPECT_EQ(screen().Point(px, 30 + r), expected) << "selector " << c.selector << " at " << px << "," << 30 + r;
      }
  }
}

TEST_F(DrawTextTest, PlotsWhatTheStyledLinesWouldForEveryCode) {
  ScreenDevice reference;
  reference.EnterGraphics();
  for (bool shadow : {false, true}) {
    reference.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
    screen().FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
    // Rows of 32 codes, the cells close enough for shadows to fall on neighbours; the last rows
    // start left of the screen or run off its right and bottom edges.
    const int starts[][2] = {{0, 0}, {8, 10}, {16, 20}, {24, 30}, {32, 40}, {40, 50}, {-100, 60}, {400, 344}};
    for (int row = 0; row < 8; ++row) {
      std::string text;
      for (int i = 0; i < 32; ++i) text += static_cast<char>(row * 32 + i);
      int16_t x = static_cast<int16_t>(starts[row][0]);
      int ref_x = starts[row][0];
      const int y = starts[row][1];
      x = DrawText(text, x, static_cast<int16_t>(y), static_cast<int16_t>(15 - row), static_cast<int16_t>(shadow),
                   static_cast<int16_t>(row % 2));
      DrawWithLines(reference, text, ref_x, y, 15 - row, shadow, row % 2 == 1 ? 7 : 0);
      EXPECT_EQ(x, ref_x);
      // The page comparison below cannot show a difference in the drawing position, so it is
      // compared here after each row.
      EXPECT_EQ(screen().current_x(), reference.current_x());
      EXPECT_EQ(screen().current_y(), reference.current_y());
    }
    EXPECT_EQ(std::memcmp(screen().page(0), reference.page(0), size_t{kScreenWidth} * kScreenHeight), 0)
        << "shadow " << shadow;
  }
}

// The sv literals keep their length, so code 0 counts as a character: two of them take 600 to 616.
TEST_F(DrawTextTest, PenMovesEightPerCharacterAndBlanksDrawNothing) {
  const struct {
    std::string_view text;
    int16_t x, after;
  } cases[] = {{""sv, 50, 50}, {" "sv, 50, 58}, {"   "sv, -20, 4}, {"Zef 2"sv, 10, 50}, {"\0\xFF"sv, 600, 616}};
  for (const auto& c : cases) {
    EXPECT_EQ(DrawText(c.text, c.x, 100, 15, 1), c.after) << c.text;
  }
  // An empty text touches nothing; blanks, code 0 and code 255 draw nothing.
  screen().FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
  const uint64_t before = screen().generation();
  DrawText("", 50, 100, 15, 1);
  EXPECT_EQ(screen().generation(), before);
  DrawText("   \0\xFF"sv, 50, 100, 15, 1);
  // The five cells end at column 89 and their shadows could reach column 91 and row 109, all
  // within this area.
  for (int y = 100; y < 110; ++y)
    for (int x = 50; x < 100; ++x) ASSERT_EQ(screen().Point(x, y), kBackground) << x << "," << y;
}

TEST_F(DrawTextTest, TextPastTheRightEdgeIsClippedNotWrapped) {
  DrawText("\xDB\xDB\xDB", 632, 40, 12, 1);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      // Only the first block has columns on the screen, lit from 633. Its text takes rows 40 to 47
      // and the shadow adds 48 and 49.
      const bool inside = x >= 633 && y >= 40 && y <= 49;
      if (!inside) {
        ASSERT_EQ(screen().Point(x, y), kBackground) << x << "," << y;
      }
    }
  EXPECT_EQ(screen().Point(639, 40), 12);
}

TEST_F(DrawTextTest, SixteenBitCoordinatesOverflowAsTheShellsArithmeticWould) {
  const struct {
    int16_t x, y, shadow;
    bool overflows;
  } cases[] = {{32759, 0, 0, false}, {32760, 0, 0, true},     {32758, 0, 1, false},
               {32759, 0, 1, true},  {0, 32760, 0, false},   {0, 32761, 0, true},
               {0, 32758, 1, false}, {0, 32759, 1, true}};
  // The furthest sums are x + 8 and y + 7 without a shadow, x + 9 and y + 9 with one. 32759 + 8 is
  // 32767 and fits; with a shadow 32759 + 9 is one too many.
  for (const auto& c : cases) {
    int16_t x = c.x;
    if (c.overflows) {
      try {
        DrawText("A", x, c.y, 15, c.shadow);
        ADD_FAILURE() << c.x << "," << c.y << " did not overflow";
      } catch (const DosError& error) {
        EXPECT_EQ(error.code, err::kOverflow);
      }
    } else {
      EXPECT_NO_THROW(DrawText("A", x, c.y, 15, c.shadow)) << c.x << "," << c.y;
    }
  }
}

}  // namespace
}  // namespace zef
