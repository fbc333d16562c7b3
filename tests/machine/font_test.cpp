/*
 * Checks the glyphs of two fonts, one with 8 rows a character and one with 14, mostly through
 * properties that show on the screen. RomRow and TextRow give both fonts the same call shape, so
 * the templates for blanks, lookalikes and ink extent run on either. The line character tests
 * share one table of arms and compare each glyph's edges with those of the plain straight lines.
 * Shades are checked by repetition and ink count, solid blocks by the byte expected in each row.
 */
#include "machine/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <string_view>

namespace zef {
namespace {

// Applies to the text font only; checks on the ROM font pass 8 rows instead.
constexpr int kCellRows = 14;

bool IsLineOrBlock(int code) { return code >= 0xB0 && code <= 0xDF; }

TEST(RomFontTest, TableSitsAtItsOffsetAndBitZeroIsAlwaysBlank) {
  for (int i = 0; i < kRomFontOffset; ++i) EXPECT_EQ(RomFontSegment()[i], 0) << i;
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 8; ++r) {
      // Glyphs follow one another, eight bytes each: row 3 of code 65 lies 8 * 65 + 3 = 523 bytes
      // past the offset.
      EXPECT_EQ(RomFontSegment()[kRomFontOffset + 8 * code + r], RomFontRow(static_cast<uint8_t>(code), r));
      EXPECT_EQ(RomFontRow(static_cast<uint8_t>(code), r) & 1, 0) << "code " << code << " row " << r;
    }
}

// Rows 0..n-1 of a glyph from either font.
template <typename Row>
void ExpectBlankOnlyForBlanks(Row row, int rows, const char* font) {
  for (int code = 0; code < 256; ++code) {
    bool blank = true;
    for (int r = 0; r < rows; ++r) blank = blank && row(code, r) == 0;
    // The equality works both ways: codes 0, 32 and 255 must have no ink, and every other code
    // must have some in at least one row.
    EXPECT_EQ(blank, code == 0 || code == ' ' || code == 0xFF) << font << " code " << code;
  }
}

template <typename Row>
void ExpectPrintableGlyphsDiffer(Row row, int rows, const char* font) {
  for (int a = '!'; a <= '~'; ++a)
    for (int b = a + 1; b <= '~'; ++b) {
      // Stays true only while every row matches, so one differing row is enough to tell a pair
      // apart.
      bool same = true;
      for (int r = 0; r < rows; ++r) same = same && row(a, r) == row(b, r);
      EXPECT_FALSE(same) << font << ": '" << char(a) << "' and '" << char(b) << "' look alike";
    }
}

int RomRow(int code, int r) { return RomFontRow(static_cast<uint8_t>(code), r); }
int TextRow(int code, int r) { return TextFontGlyph(static_cast<uint8_t>(code))[r]; }

TEST(FontTest, EveryGlyphButTheBlanksShowsSomethingAndNoTwoCharactersLookAlike) {
  ExpectBlankOnlyForBlanks(RomRow, 8, "rom");
  ExpectBlankOnlyForBlanks(TextRow, kCellRows, "text");
  ExpectPrintableGlyphsDiffer(RomRow, 8, "rom");
  ExpectPrintableGlyphsDiffer(TextRow, kCellRows, "text");
}

// Rows holding ink, first and last.
template <typename Row>
std::pair<int, int> InkRows(Row row, int code, int rows) {
  // -1 means no ink yet, so a blank glyph gives {-1, -1}. Blank rows in between go unnoticed: ink
  // in rows 2, 3 and 6 gives {2, 6}.
  int first = -1, last = -1;
  for (int r = 0; r < rows; ++r)
    if (row(code, r) != 0) {
      if (first < 0) first = r;
      last = r;
    }
  return {first, last};
}

TEST(FontTest, LettersShareTheirLinesSoTextReadsEvenly) {
  // Which rows capitals, small letters, ascenders and descenders reach in each font.
  const struct {
    // Q, f, i, j and t stand in no group, so no lines are set for them here.
    std::string_view letters;
    int rom_top, rom_bottom, text_top, text_bottom;
  } groups[] = {
      {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 0, 6, 1, 10},
      {"acemnorsuvwxz", 2, 6, 4, 10},
      {"bdhkl", 0, 6, 1, 10},
      {"gpqy", 2, 7, 4, 12},
  };
  for (const auto& group : groups)
    for (char letter : group.letters) {
      EXPECT_EQ(InkRows(RomRow, letter, 8), std::make_pair(group.rom_top, group.rom_bottom)) << letter;
      EXPECT_EQ(InkRows(TextRow, letter, kCellRows), std::make_pair(group.text_top, group.text_bottom)) << letter;
    }
}

TEST(TextFontTest, CharactersKeepTheirLastColumnBlankExceptLinesAndBlocks) {
  for (int code = 0; code < 256; ++code) {
    // Bit 0 is the rightmost pixel. Left blank, it keeps neighbouring letters apart, but line
    // characters must reach it to join the next cell.
    if (IsLineOrBlock(code)) continue;
    for (int r = 0; r < kCellRows; ++r) EXPECT_EQ(TextRow(code, r) & 1, 0) << "code " << code << " row " << r;
  }
}

// The arms of the line characters: weight up, down, left, right (0 none, 1 single, 2 double).
struct Arms {
  int code;
  // One digit for each arm in the order up, down, left, right: "1120" for 0xB5 is a single line up
  // and down, a double arm to the left and nothing to the right.
  std::string_view udlr;
};

constexpr Arms kLineCharacters[] = {
    {0xB3, "1100"}, {0xB4, "1110"}, {0xB5, "1120"}, {0xB6, "2210"}, {0xB7, "0210"}, {0xB8, "0120"},
    {0xB9, "2220"}, {0xBA, "2200"}, {0xBB, "0220"}, {0xBC, "2020"}, {0xBD, "2010"}, {0xBE, "1020"},
    {0xBF, "0110"}, {0xC0, "1001"}, {0xC1, "1011"}, {0xC2, "0111"}, {0xC3, "1101"}, {0xC4, "0011"},
    {0xC5, "1111"}, {0xC6, "1102"}, {0xC7, "2201"}, {0xC8, "2002"}, {0xC9, "0202"}, {0xCA, "2022"},
    {0xCB, "0222"}, {0xCC, "2202"}, {0xCD, "0022"}, {0xCE, "2222"}, {0xCF, "1022"}, {0xD0, "2011"},
    {0xD1, "0122"}, {0xD2, "0211"}, {0xD3, "2001"}, {0xD4, "1002"}, {0xD5, "0102"}, {0xD6, "0201"},
    {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1010"}, {0xDA, "0101"},
};

int Weight(char digit) { return digit - '0'; }

// Ink along one edge of a text cell: the top or bottom row as a byte, or the left or right
// column as a mask of rows.
int Edge(int code, char side) {
  const uint8_t* glyph = TextFontGlyph(static_cast<uint8_t>(code));
  if (side == 'U') return glyph[0];
  if (side == 'D') return glyph[kCellRows - 1];
  // Bit r stands for row r, so a horizontal line through row 6 alone gives 1 << 6 = 64. Any side
  // other than U, D or L is read as the right.
  int mask = 0;
  for (int r = 0; r < kCellRows; ++r)
    if (glyph[r] & (side == 'L' ? 0x80 : 0x01)) mask |= 1 << r;
  return mask;
}

TEST(TextFontTest, LineCharactersMeetTheirNeighboursAtEveryEdge) {
  // What a single and a double line leave on each edge, as the straight lines show it.
  const int vertical[3] = {0, Edge(0xB3, 'U'), Edge(0xBA, 'U')};
  const int horizontal[3] = {0, Edge(0xC4, 'L'), Edge(0xCD, 'L')};
  // The straight lines are the yardstick for all the others, so they are checked first: one pixel
  // of ink for a single line, two for a double.
  EXPECT_EQ(std::popcount(static_cast<unsigned>(vertical[1])), 1);
  EXPECT_EQ(std::popcount(static_cast<unsigned>(vertical[2])), 2);
  EXPECT_EQ(std::popcount(static_cast<unsigned>(horizontal[1])), 1);
  EXPECT_EQ(std::popcount(static_cast<unsigned>(horizontal[2])), 2);
  for (const Arms& arms : kLineCharacters) {
    // The weight picks the expected edge: 0xD6 is "0201", so its top must be empty, its bottom
    // match that of a double line, its left be empty and its right match a single line.
    EXPECT_EQ(Edge(arms.code, 'U'), vertical[Weight(arms.udlr[0])]) << "code " << arms.code << " up";
    EXPECT_EQ(Edge(arms.code, 'D'), vertical[Weight(arms.udlr[1])]) << "code " << arms.code << " down";
    EXPECT_EQ(Edge(arms.code, 'L'), horizontal[Weight(arms.udlr[2])]) << "code " << arms.code << " left";
    EXPECT_EQ(Edge(arms.code, 'R'), horizontal[Weight(arms.udlr[3])]) << "code " << arms.code << " right";
  }
  // The line of the fatal-error screen: one full row.
  int full_rows = 0;
  for (int r = 0; r < kCellRows; ++r) {
    // A partly inked row would leave gaps between cells, so each row is either empty or full.
    EXPECT_TRUE(TextRow(0xC4, r) == 0 || TextRow(0xC4, r) == 0xFF) << r;
    full_rows += TextRow(0xC4, r) == 0xFF;
  }
  EXPECT_EQ(full_rows, 1);
}

TEST(RomFontTest, LineCharactersJoinTheCharactersAboveAndBelow) {
  const int vertical[3] = {0, RomRow(0xB3, 0), RomRow(0xBA, 0)};
  for (const Arms& arms : kLineCharacters) {
    // Both edges are compared with row 0 of the straight lines. As 0xB3 and 0xBA are in the table
    // too, their own bottom rows must equal their top rows.
    EXPECT_EQ(RomRow(arms.code, 0), vertical[Weight(arms.udlr[0])]) << "code " << arms.code;
    EXPECT_EQ(RomRow(arms.code, 7), vertical[Weight(arms.udlr[1])]) << "code " << arms.code;
  }
}

TEST(TextFontTest, ShadesTileAndBlocksFillTheirPartOfTheCell) {
  for (int code : {0xB0, 0xB1, 0xB2}) {
    int ink = 0;
    for (int r = 0; r < kCellRows; ++r) {
      const int row = TextRow(code, r);
      // Equal halves mean the pattern has a period of four pixels, which divides the cell width of
      // eight, so it runs on into the next cell without a seam.
      EXPECT_EQ(row >> 4, row & 15) << "code " << code << " repeats across cells, row " << r;
      if (r + 2 < kCellRows) {
        // A period of two rows also divides the 14 of the cell, so the pattern continues
        // downwards.
        EXPECT_EQ(row, TextRow(code, r + 2)) << "code " << code << " repeats down, row " << r;
      }
      ink += std::popcount(static_cast<unsigned>(row));
    }
    // Of the 8 * 14 = 112 pixels, 0xB0 inks 112 * 1 / 4 = 28, 0xB1 56 and 0xB2 84.
    EXPECT_EQ(ink, 8 * kCellRows * (code - 0xAF) / 4) << "code " << code;  // a quarter, half, three quarters
  }
  const struct {
    int code;
    int top_row, bottom_row;  // the byte of every row in the upper and the lower half
  } blocks[] = {{0xDB, 0xFF, 0xFF}, {0xDC, 0x00, 0xFF}, {0xDD, 0xF0, 0xF0}, {0xDE, 0x0F, 0x0F}, {0xDF, 0xFF, 0x00}};
  for (const auto& block : blocks)
    for (int r = 0; r < kCellRows; ++r)
      EXPECT_EQ(TextRow(block.code, r), r < kCellRows / 2 ? block.top_row : block.bottom_row)
          << "code " << block.code << " row " << r;
}

}  // namespace
}  // namespace zef
