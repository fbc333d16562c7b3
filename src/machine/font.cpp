// The glyphs in this file were drawn for this project, row by row; no glyph table of any machine
// or font was copied. Each glyph is drawn 7 columns wide: the eighth column (bit 0) stays blank
// and spaces the characters. The 8x14 text-mode cells are stretched from the 8x8 ones, with a few
// drawn anew; lines, shades and blocks are made by rule in both sizes so that they join.
#include "machine/font.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zef {

namespace {

using Glyph8 = std::array<uint8_t, 8>;
using Glyph14 = std::array<uint8_t, 14>;

// Up to eight glyphs drawn side by side, one space apart; '#' is a lit pixel, '.' a dark one.
struct Sheet {
  // A sheet fills its slots from the left: the width check counts codes up to the first kNone, so
  // a glyph placed after one would make the rows look too long.
  std::array<int, 8> codes;  // -1 where the sheet has no more glyphs
  // The glyph in slot n takes columns n * 8 to n * 8 + 6 of each string, and the column after it
  // is the separator. A full sheet's rows are therefore 63 characters long, and a sheet of six
  // glyphs has rows of 47.
  std::array<std::string_view, 8> rows;
};

// Outside the range 0 to 255, so it can't be mistaken for a character code.
constexpr int kNone = -1;

// Holds the glyphs that are drawn by hand. Each code may stand here once. The codes 0x08, 0x0A,
// 0xA8 and 0xAD, the accented letters of kComposed, and the lines, shades and blocks are left out
// because BuildGlyphs8 derives them, most of them from glyphs in these sheets; a changed letter or
// sign here therefore changes its derived forms too.
constexpr Sheet kSheets[] = {
    // Control codes: symbols.
    {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
     {"....... .#####. .#####. .##.##. ...#... ..###.. ...#... .......",
      "....... #.....# ####### ####### ..###.. ..###.. ..###.. .......",
      "....... #.#.#.# ##.#.## ####### .#####. ##.#.## .#####. ..##...",
      "....... #.....# ####### ####### ####### ####### ####### .####..",
      "....... ##...## #.###.# .#####. .#####. ##.#.## ####### .####..",
      "....... #.###.# ##...## ..###.. ..###.. ...#... ...#... ..##...",
      "....... .#####. .#####. ...#... ...#... ..###.. ..###.. .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0x09, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, kNone, kNone},
     {"....... ...#### .####.. ..##... .###### ...#...",
      ".####.. ....### ##..##. ..###.. .##..## .#.#.#.",
      "##..##. ...##.# ##..##. ..####. .###### ..###..",
      "#....#. .####.. .####.. ..##.## .##..## ###.###",
      "##..##. ##..##. ..##... ..##... .##..## ..###..",
      ".####.. ##..##. ######. ####... ###.### .#.#.#.",
      "....... .####.. ..##... ####... ###.### ...#...",
      "....... ....... ....... ....... ....... ......."}},
    {{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17},
     {"#...... ......# ..##... ##..##. .#####. .#####. ....... ..##...",
      "###.... ....### .####.. ##..##. ####.#. ##..... ....... .####..",
      "#####.. ..##### ######. ##..##. ####.#. .####.. ....... ######.",
      "####### ####### ..##... ##..##. .###.#. ##..##. ....... ..##...",
      "#####.. ..##### ######. ##..##. ..##.#. .####.. ####### ######.",
      "###.... ....### .####.. ....... ..##.#. ....##. ####### .####..",
      "#...... ......# ..##... ##..##. ..##.#. #####.. ####### ..##...",
      "....... ....... ....... ....... ....... ....... ....... ######."}},
    {{0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F},
     {"..##... ..##... ....... ....... ....... ....... ....... .......",
      ".####.. ..##... ...##.. ..##... ....... .#...#. ...#... #######",
      "######. ..##... ....##. .##.... ##..... ##...## ..###.. #######",
      "..##... ..##... ####### ####### ##..... ####### .#####. .#####.",
      "..##... ######. ....##. .##.... ##..... ##...## ####### ..###..",
      "..##... .####.. ...##.. ..##... ####### .#...#. ####### ...#...",
      "..##... ..##... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    // Punctuation and digits.
    {{0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
     {"....... ..##... .##.##. .##.##. ..##... ....... ..###.. ..##...",
      "....... ..##... .##.##. .##.##. .#####. ##...## .##.##. ..##...",
      "....... ..##... .##.##. ####### ##..... ##..##. ..###.. .##....",
      "....... ..##... ....... .##.##. .####.. ...##.. .###.## .......",
      "....... ..##... ....... ####### ....##. ..##... ##.###. .......",
      "....... ....... ....... .##.##. #####.. .##..## ##..##. .......",
      "....... ..##... ....... .##.##. ..##... ##...## .###.## .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F},
     {"...##.. .##.... ....... ....... ....... ....... ....... .....##",
      "..##... ..##... .##.##. ..##... ....... ....... ....... ....##.",
      ".##.... ...##.. ..###.. ..##... ....... ....... ....... ...##..",
      ".##.... ...##.. ####### ######. ....... ######. ....... ..##...",
      ".##.... ...##.. ..###.. ..##... ....... ....... ....... .##....",
      "..##... ..##... .##.##. ..##... ..##... ....... ..##... ##.....",
      "...##.. .##.... ....... ....... ..##... ....... ..##... #......",
      "....... ....... ....... ....... .##.... ....... ....... ......."}},
    {{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37},
     {".####.. ..##... .####.. .####.. ...###. ######. ..###.. ######.",
      "##..##. .###... ##..##. ##..##. ..####. ##..... .##.... ##..##.",
      "##.###. ..##... ....##. ....##. .##.##. #####.. ##..... ....##.",
      "######. ..##... ..###.. ..###.. ##..##. ....##. #####.. ...##..",
      "###.##. ..##... .##.... ....##. ####### ....##. ##..##. ..##...",
      "##..##. ..##... ##..... ##..##. ....##. ##..##. ##..##. ..##...",
      ".####.. ######. ######. .####.. ....##. .####.. .####.. ..##...",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F},
     {".####.. .####.. ....... ....... ...##.. ....... .##.... .####..",
      "##..##. ##..##. ..##... ..##... ..##... ....... ..##... ##..##.",
      "##..##. ##..##. ..##... ..##... .##.... ######. ...##.. ....##.",
      ".####.. .#####. ....... ....... ##..... ....... ....##. ...##..",
      "##..##. ....##. ....... ....... .##.... ....... ...##.. ..##...",
      "##..##. ...##.. ..##... ..##... ..##... ######. ..##... .......",
      ".####.. .###... ..##... ..##... ...##.. ....... .##.... ..##...",
      "....... ....... ....... .##.... ....... ....... ....... ......."}},
    // Capitals.
    {{0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47},
     {".#####. ..##... #####.. .####.. ####... ######. ######. .####..",
      "##...## .####.. ##..##. ##..##. ##.##.. ##..... ##..... ##..##.",
      "##.#### ##..##. ##..##. ##..... ##..##. ##..... ##..... ##.....",
      "##.#### ##..##. #####.. ##..... ##..##. #####.. #####.. ##.###.",
      "##.###. ######. ##..##. ##..... ##..##. ##..... ##..... ##..##.",
      "##..... ##..##. ##..##. ##..##. ##.##.. ##..... ##..... ##..##.",
      ".####.. ##..##. #####.. .####.. ####... ######. ##..... .#####.",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F},
     {"##..##. .####.. ...#### ##..##. ##..... ##...## ##...## .####..",
      "##..##. ..##... ....##. ##.##.. ##..... ###.### ###..## ##..##.",
      "##..##. ..##... ....##. ####... ##..... ####### ####.## ##..##.",
      "######. ..##... ....##. ###.... ##..... ##.#.## ##.#### ##..##.",
      "##..##. ..##... ##..##. ####... ##..... ##...## ##..### ##..##.",
      "##..##. ..##... ##..##. ##.##.. ##..... ##...## ##...## ##..##.",
      "##..##. .####.. .####.. ##..##. ######. ##...## ##...## .####..",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57},
     {"#####.. .####.. #####.. .####.. ######. ##..##. ##..##. ##...##",
      "##..##. ##..##. ##..##. ##..##. ..##... ##..##. ##..##. ##...##",
      "##..##. ##..##. ##..##. ##..... ..##... ##..##. ##..##. ##...##",
      "#####.. ##..##. #####.. .####.. ..##... ##..##. ##..##. ##.#.##",
      "##..... ##.###. ####... ....##. ..##... ##..##. ##..##. #######",
      "##..... .####.. ##.##.. ##..##. ..##... ##..##. .####.. ###.###",
      "##..... ...###. ##..##. .####.. ..##... .####.. ..##... ##...##",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F},
     {"##..##. ##..##. ######. .####.. ##..... .####.. ...#... .......",
      "##..##. ##..##. ....##. .##.... .##.... ...##.. ..###.. .......",
      ".####.. ##..##. ...##.. .##.... ..##... ...##.. .##.##. .......",
      "..##... .####.. ..##... .##.... ...##.. ...##.. ##...## .......",
      ".####.. ..##... .##.... .##.... ....##. ...##.. ....... .......",
      "##..##. ..##... ##..... .##.... .....## ...##.. ....... .......",
      "##..##. ..##... ######. .####.. ......# .####.. ....... .......",
      "....... ....... ....... ....... ....... ....... ....... #######"}},
    // Small letters.
    {{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67},
     {".##.... ....... ##..... ....... ....##. ....... ..###.. .......",
      "..##... ....... ##..... ....... ....##. ....... .##.... .......",
      "...##.. .####.. #####.. .####.. .#####. .####.. ######. .#####.",
      "....... ....##. ##..##. ##..... ##..##. ##..##. .##.... ##..##.",
      "....... .#####. ##..##. ##..... ##..##. ######. .##.... ##..##.",
      "....... ##..##. ##..##. ##..... ##..##. ##..... .##.... .#####.",
      "....... .#####. #####.. .####.. .#####. .####.. .##.... ....##.",
      "....... ....... ....... ....... ....... ....... ....... #####.."}},
    {{0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F},
     {"##..... ..##... ....##. ##..... .###... ....... ....... .......",
      "##..... ....... ....... ##..... ..##... ....... ....... .......",
      "#####.. .###... ...###. ##..##. ..##... ##.##.. #####.. .####..",
      "##..##. ..##... ....##. ##.##.. ..##... ####### ##..##. ##..##.",
      "##..##. ..##... ....##. ####... ..##... ##.#.## ##..##. ##..##.",
      "##..##. ..##... ....##. ##.##.. ..##... ##.#.## ##..##. ##..##.",
      "##..##. .####.. ##..##. ##..##. .####.. ##.#.## ##..##. .####..",
      "....... ....... .####.. ....... ....... ....... ....... ......."}},
    {{0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77},
     {"....... ....... ....... ....... ..##... ....... ....... .......",
      "....... ....... ....... ....... ..##... ....... ....... .......",
      "#####.. .#####. ##.##.. .#####. ######. ##..##. ##..##. ##...##",
      "##..##. ##..##. ###.##. ##..... ..##... ##..##. ##..##. ##.#.##",
      "##..##. ##..##. ##..... .####.. ..##... ##..##. ##..##. ##.#.##",
      "#####.. .#####. ##..... ....##. ..##... ##..##. .####.. #######",
      "##..... ....##. ##..... #####.. ...###. .#####. ..##... .##.##.",
      "##..... ....##. ....... ....... ....... ....... ....... ......."}},
    {{0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F},
     {"....... ....... ....... ...###. ..##... ###.... .###.## .......",
      "....... ....... ....... ..##... ..##... ..##... ##.###. ...#...",
      "##..##. ##..##. ######. ..##... ..##... ..##... ....... ..###..",
      ".####.. ##..##. ...##.. ###.... ..##... ...###. ....... .##.##.",
      "..##... ##..##. ..##... ..##... ..##... ..##... ....... ##...##",
      ".####.. .#####. .##.... ..##... ..##... ..##... ....... ##...##",
      "##..##. ....##. ######. ...###. ..##... ###.... ....... #######",
      "....... #####.. ....... ....... ....... ....... ....... ......."}},
    // Letters and signs of other languages (the accented small letters are composed below).
    {{0x8E, 0x8F, 0x90, 0x91, 0x92, 0x99, 0x9A, kNone},
     {"##..##. ..##... ...##.. ....... ..##### ##..##. ##..##.",
      "..##... .#..#.. ######. ....... .##.#.. .####.. .......",
      ".####.. .####.. ##..... .##.##. ##..#.. ##..##. ##..##.",
      "##..##. ##..##. #####.. ...#..# ####### ##..##. ##..##.",
      "######. ######. ##..... .###### ##..#.. ##..##. ##..##.",
      "##..##. ##..##. ##..... #..#... ##..#.. ##..##. ##..##.",
      "##..##. ##..##. ######. .##.### ##..### .####.. .####..",
      "....... ....... ....... ....... ....... ....... ......."}},
    {{0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA5, 0xA6, 0xA7},
     {"..##... ..###.. ##..##. ####... ...###. .#####. .####.. .####..",
      "..##... .##.##. ##..##. ##.##.. ..##... ....... ....##. ##..##.",
      ".####.. .##.... .####.. ##.##.. ..##... ##..##. .#####. ##..##.",
      "##..... ####... ######. ####.#. .####.. ###.##. ##..##. ##..##.",
      "##..... .##.... ..##... ##..### ..##... ######. .#####. .####..",
      ".####.. ###..## ######. ##...#. ..##... ##.###. ....... .......",
      "..##... ##.###. ..##... ##...## .##.... ##..##. ######. ######.",
      "..##... ....... ....... ....... ##..... ....... ....... ......."}},
    {{0xA9, 0xAA, 0xAB, 0xAC, 0xAE, 0xAF, kNone, kNone},
     {"....... ....... ##....# ##....# ....... .......",
      "....... ....... .#...#. .#...#. ..##.## ##.##..",
      "######. ######. .#..#.. .#..#.. .##.##. .##.##.",
      "##..... ....##. ...#.## ...#.#. ##.##.. ..##.##",
      "##..... ....##. ..#...# ..#.##. .##.##. .##.##.",
      "....... ....... .#...#. .#.#### ..##.## ##.##..",
      "....... ....... #...### #....#. ....... .......",
      "....... ....... ....... ....... ....... ......."}},
    // Greek letters and mathematical signs.
    {{0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7},
     {"....... .####.. ######. ....... ######. ....... ....... .......",
      "....... ##..##. ##..##. ....... ##..##. ....... ....... .###.##",
      ".###.## ##.##.. ##..... ####### .##.... .###### ##..##. ##.###.",
      "##.###. ##..##. ##..... .##.##. ..##... ##.##.. ##..##. ...##..",
      "##..##. ##..##. ##..... .##.##. .##.... ##.##.. ##..##. ...##..",
      "##.###. #####.. ##..... .##.##. ##..##. ##.##.. #####.. ...##..",
      ".###.## ##..... ##..... .##.##. ######. .###... ##..... ...##..",
      "....... ##..... ....... ....... ....... ....... ##..... ......."}},
    {{0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF},
     {"######. ..###.. ..###.. ...###. ....... ....... ..####. .####..",
      "..##... .##.##. .##.##. ..##... ....... ...#... .##.... ##..##.",
      ".####.. ##...## ##...## ...##.. .##.##. .#####. ##..... ##..##.",
      "##..##. ####### ##...## .#####. ##.#.## ##.#.## #####.. ##..##.",
      ".####.. ##...## .##.##. ##..##. ##.#.## ##.#.## ##..... ##..##.",
      "..##... .##.##. .##.##. ##..##. .##.##. .#####. .##.... ##..##.",
      "######. ..###.. ###.### .####.. ....... ...#... ..####. ##..##.",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {{0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7},
     {"....... ..##... .##.... ...##.. ...###. ..##... ....... .......",
      "######. ..##... ..##... ..##... ..##.## ..##... ..##... .###.##",
      "....... ######. ...##.. .##.... ..##... ..##... ....... ##.###.",
      "######. ..##... ..##... ..##... ..##... ..##... ######. .......",
      "....... ..##... .##.... ...##.. ..##... ..##... ....... .###.##",
      "######. ....... ....... ....... ..##... ..##... ..##... ##.###.",
      "....... ######. ######. ######. ..##... ##.##.. ....... .......",
      "....... ....... ....... ....... ..##... .###... ....... ......."}},
    {{0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF},
     {".###... ....... ....... ....### ####... .###... ....... .......",
      "##.##.. ....... ....... ....##. ##.##.. ...##.. ....... .......",
      "##.##.. ....... ....... ....##. ##.##.. ..##... .####.. .......",
      ".###... ..##... ...#... ....##. ##.##.. .##.... .####.. .......",
      "....... ..##... ....... ##.##.. ....... ####... .####.. .......",
      "....... ....... ....... .####.. ....... ....... .####.. .......",
      "....... ....... ....... ..##... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
};

// Accents sit on the two rows above the small letters.
enum class Accent { Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, Cedilla };

// A letter made by laying an accent over a copy of a base glyph.
struct Composed {
  int code;
  char base;  // 'i' stands for the dotless i
  Accent accent;
};

// A base must be a letter drawn in kSheets, since it is read from the table the sheets have
// already filled. Apart from the capital C, which takes its cedilla below, the bases are small
// letters that leave rows 0 and 1 free for the accent, or the i, whose dot is removed.
constexpr Composed kComposed[] = {
    {0x80, 'C', Accent::Cedilla},    {0x81, 'u', Accent::Diaeresis},  {0x82, 'e', Accent::Acute},
    {0x83, 'a', Accent::Circumflex}, {0x84, 'a', Accent::Diaeresis},  {0x85, 'a', Accent::Grave},
    {0x86, 'a', Accent::Ring},       {0x87, 'c', Accent::Cedilla},    {0x88, 'e', Accent::Circumflex},
    {0x89, 'e', Accent::Diaeresis},  {0x8A, 'e', Accent::Grave},      {0x8B, 'i', Accent::Diaeresis},
    {0x8C, 'i', Accent::Circumflex}, {0x8D, 'i', Accent::Grave},      {0x93, 'o', Accent::Circumflex},
    {0x94, 'o', Accent::Diaeresis},  {0x95, 'o', Accent::Grave},      {0x96, 'u', Accent::Circumflex},
    {0x97, 'u', Accent::Grave},      {0x98, 'y', Accent::Diaeresis},  {0xA0, 'a', Accent::Acute},
    {0xA1, 'i', Accent::Acute},      {0xA2, 'o', Accent::Acute},      {0xA3, 'u', Accent::Acute},
    {0xA4, 'n', Accent::Tilde},
};

// Packs a drawn row into a byte with the leftmost pixel in bit 7: "##..##." gives 0x80 + 0x40 +
// 0x08 + 0x04 = 0xCC. A row of seven characters leaves bit 0 clear, and a row may have eight at
// most, as a ninth pixel would be shifted out of the byte.
constexpr uint8_t Bits(std::string_view row) {
  uint8_t bits = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    // The throw below is met while the tables are worked out during compilation, where it can't be
    // evaluated, so a stray character in a drawing stops the build instead of giving a wrong
    // glyph.
    if (row[i] == '#') bits = static_cast<uint8_t>(bits | (0x80 >> i));
    else if (row[i] != '.') throw "a glyph row holds only '#' and '.'";
  }
  return bits;
}

// The two rows of an accent, `top` for row 0 and `bottom` for row 1 of the glyph, drawn seven
// columns wide like the letters.
struct AccentRows {
  std::string_view top, bottom;
};

constexpr AccentRows AccentShape(Accent accent) {
  switch (accent) {
    case Accent::Acute: return {"....#..", "...#..."};
    case Accent::Grave: return {".#.....", "..#...."};
    case Accent::Circumflex: return {"..##...", ".#..#.."};
    // The dots go on row 0 alone, so that the blank row 1 keeps them apart from the letter.
    case Accent::Diaeresis: return {"##..##.", "......."};
    case Accent::Ring: return {".####..", ".#..#.."};
    case Accent::Tilde: return {".##..#.", "#..##.."};
    case Accent::Cedilla: return {"..##...", "......."};  // under the letter, on row 7
  }
  // Not reached for the accents listed; empty rows would pack to zero and leave the letter bare.
  return {};
}

// Turned half a turn, then moved back up and left into the usual place: the Spanish opening marks.
constexpr Glyph8 Turned(const Glyph8& glyph) {
  // First the half turn: row r is taken from row 7 - r, and each row is mirrored, the pixel of bit
  // 7 - c going to bit c.
  Glyph8 turned{};
  for (int r = 0; r < 8; ++r) {
    uint8_t row = 0;
    for (int c = 0; c < 8; ++c)
      if (glyph[7 - r] & (0x80 >> c)) row = static_cast<uint8_t>(row | (0x01 << c));
    turned[r] = row;
  }
  Glyph8 placed{};
  // The turn has put the blank bottom row on top and the blank right column on the left, so
  // everything moves up one row and left one column. The top row of '?', 0x78, mirrors to 0x1E in
  // row 7 and ends as 0x3C in row 6. Whatever the source had in its own row 7 is dropped here, so
  // this suits only glyphs that are blank there, as '?' and '!' are.
  for (int r = 0; r < 7; ++r) placed[r] = static_cast<uint8_t>(turned[r + 1] << 1);
  return placed;
}

// Lines that join their neighbours: weights 0 (none), 1 (single) or 2 (double) of the arms up,
// down, left and right.
struct BoxArms {
  // The order of the arms matters, as the table below fills them by position.
  int code, up, down, left, right;
};

// Where both up and down are present they have the same weight, and so have left and right.
// BoxCell relies on this: it takes one weight for the vertical and one for the horizontal. For
// example 0xB5 is a single vertical line with a double arm to the left.
constexpr BoxArms kBoxes[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
    {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
    {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
    {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
    {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
    {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// A cell of width w (columns from the left) and height h, drawn pixel by pixel.
struct Cell {
  // The part of `on` in use, at most 8 by 14; the 8x8 font takes 7 columns and the text font all
  // 8.
  int width, height;
  // Indexed by row first, then column, and all dark at the start.
  std::array<std::array<bool, 8>, 14> on{};

  // Pixels outside the cell are ignored, so a line may be asked for beyond the edge without
  // writing outside the array.
  constexpr void Set(int x, int y, bool value = true) {
    if (x >= 0 && x < width && y >= 0 && y < height) on[y][x] = value;
  }
  // Both ends are included, and nothing is drawn when x1 is greater than x2. With `value` false it
  // erases, which is how the double lines are hollowed out.
  constexpr void Row(int y, int x1, int x2, bool value = true) {
    for (int x = x1; x <= x2; ++x) Set(x, y, value);
  }
  constexpr void Column(int x, int y1, int y2, bool value = true) {
    for (int y = y1; y <= y2; ++y) Set(x, y, value);
  }
  // Packs a row the same way as the free function Bits: column 0 in bit 7. A cell 7 wide can't
  // reach bit 0, one 8 wide can.
  constexpr uint8_t Bits(int y) const {
    uint8_t bits = 0;
    for (int x = 0; x < width; ++x)
      if (on[y][x]) bits = static_cast<uint8_t>(bits | (0x80 >> x));
    return bits;
  }
};

// Where the lines of a cell run: the single line in the middle, a double line one pixel either
// side of it.
struct LineGrid {
  // With {3, 3} a double line runs in columns or rows 2 and 4; with {3, 6} the rows become 5 and
  // 7. The pixel between the two is the gap, and it lies exactly where a single line would run.
  int single_x, single_y;
  constexpr int left_x() const { return single_x - 1; }
  constexpr int right_x() const { return single_x + 1; }
  constexpr int top_y() const { return single_y - 1; }
  constexpr int bottom_y() const { return single_y + 1; }
};

// Works out the pixels of one line character. Double lines meeting double lines are made by
// filling and hollowing; every other mix is drawn as straight lines whose ends depend on what they
// meet.
constexpr Cell BoxCell(const BoxArms& arms, int width, int height, LineGrid g) {
  Cell cell{width, height};
  // The last column and the last row, since the drawing calls include both ends.
  const int w = width - 1, h = height - 1;
  // The heavier arm gives the weight of the whole direction; 0 means that the direction has no
  // line at all.
  const int vertical = arms.up > arms.down ? arms.up : arms.down;
  const int horizontal = arms.left > arms.right ? arms.left : arms.right;
  if (vertical == 2 && horizontal == 2) {
    // Double meets double: fill the bands, then hollow each one out along its length.
    const int top = arms.up ? 0 : g.top_y(), bottom = arms.down ? h : g.bottom_y();
    // A missing arm ends at the outer line of the pair on its side, not at the middle, so that the
    // corner is closed. The vertical bounds just above follow the same rule.
    const int left = arms.left ? 0 : g.left_x(), right = arms.right ? w : g.right_x();
    // Both bands are filled before either is hollowed. Hollowing one and then filling the other
    // would close the channel again where they cross.
    for (int y = top; y <= bottom; ++y) cell.Row(y, g.left_x(), g.right_x());
    for (int y = g.top_y(); y <= g.bottom_y(); ++y) cell.Row(y, left, right);
    // The channel runs out to the cell's edge where there is an arm, and otherwise stops one pixel
    // short of the outer line, which stays as the wall. For 0xC9 (down and right) in the 8x8 font,
    // column 3 is cleared from row 3 to row 7, while row 2 stays whole as the top of the corner.
    for (int y = arms.up ? 0 : g.top_y() + 1; y <= (arms.down ? h : g.bottom_y() - 1); ++y)
      cell.Row(y, g.left_x() + 1, g.right_x() - 1, false);
    // The same for the horizontal channel. In 0xC9 it clears row 3 from column 3 to column 6,
    // leaving row 2 lit in columns 2 to 6 and row 4 in columns 2 and 4 to 6: an outer corner with
    // an inner one inside it.
    for (int y = g.top_y() + 1; y <= g.bottom_y() - 1; ++y)
      cell.Row(y, arms.left ? 0 : g.left_x() + 1, arms.right ? w : g.right_x() - 1, false);
    return cell;
  }
  // The vertical lines and the horizontal lines of the cell.
  const int xs[2] = {vertical == 2 ? g.left_x() : g.single_x, vertical == 2 ? g.right_x() : g.single_x};
  // A single line is entered twice at the same place, so the loops that draw both entries need no
  // case of their own. Entry 0 is the upper or left line, entry 1 the lower or right one.
  const int ys[2] = {horizontal == 2 ? g.top_y() : g.single_y, horizontal == 2 ? g.bottom_y() : g.single_y};
  // A direction runs through when it has an arm on both sides; its line then keeps the full span
  // set as the default below.
  const bool through_v = arms.up && arms.down;
  const bool through_h = arms.left && arms.right;
  // A line that runs through is drawn whole; an arm that meets a line running through stops at
  // its near side; at a corner both arms reach the far side, so that the lines turn.
  int v_top = 0, v_bottom = h;
  if (!through_v) {
    if (horizontal == 0) {
      v_top = arms.up ? 0 : g.single_y;
      v_bottom = arms.down ? h : g.single_y;
    } else if (arms.up) {
      // Coming from above, the near line is the upper one. In the 8x8 font 0xCF, a single arm up
      // from a double line running through, ends at row 2 and leaves the gap in row 3 open; the
      // corner 0xBE goes on to row 4 so that it touches both horizontal lines.
      v_bottom = through_h ? ys[0] : ys[1];
    } else {
      // From below the near line is the lower one. Characters with no vertical arm come here as
      // well, but the result does not matter for them, as the columns are not drawn when
      // `vertical` is 0.
      v_top = through_h ? ys[1] : ys[0];
    }
  }
  int h_left = 0, h_right = w;
  // The same rules turned sideways, with xs in place of ys.
  if (!through_h) {
    if (vertical == 0) {
      h_left = arms.left ? 0 : g.single_x;
      h_right = arms.right ? w : g.single_x;
    } else if (arms.left) {
      // An arm from the left stops at the left line of a vertical running through, or reaches the
      // right one at a corner.
      h_right = through_v ? xs[0] : xs[1];
    } else {
      // From the right it is the other way about: 0xC7 starts its arm at column 4, on the right
      // one of its two vertical lines, and 0xD6 starts at column 2 so that the corner covers both.
      h_left = through_v ? xs[1] : xs[0];
    }
  }
  // The weight is tested first because the spans hold values even for a direction that has no
  // line.
  if (vertical)
    for (int x : xs) cell.Column(x, v_top, v_bottom);
  if (horizontal)
    for (int y : ys) cell.Row(y, h_left, h_right);
  return cell;
}

// Shades and blocks, 176 to 178 and 219 to 223, tiled so that neighbouring cells continue them.
constexpr bool ShadeOn(int code, int x, int y, int width, int height) {
  // One pixel in four: columns 0 and 4 on even rows, columns 2 and 6 on odd ones. The pattern
  // repeats every 4 columns and 2 rows, so cells 8 pixels apart and 8 or 14 rows high carry it on
  // without a seam.
  const bool light = (y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2);
  switch (code) {
    case 0xB0: return light;
    // A checkerboard, half of the pixels.
    case 0xB1: return (x + y) % 2 == 0;
    // Exactly the pixels the light shade leaves dark, so three in four are lit.
    case 0xB2: return !light;
    case 0xDB: return true;
    // The split falls at row 4 of 8 or row 7 of 14. The upper half block uses the same border, so
    // the two fill a cell together without overlapping.
    case 0xDC: return y >= height / 2;
    // Split at column 4 in both sizes. In a 7 column cell the right half is therefore three
    // columns wide, not four.
    case 0xDD: return x < 4;
    case 0xDE: return x >= 4 && x < width;
    case 0xDF: return y < height / 2;
  }
  return false;
}

// Must list the same codes as the switch in ShadeOn: a code accepted here without a case there
// would be overwritten with a blank glyph, and one missing here would not be drawn.
constexpr bool IsShade(int code) { return (code >= 0xB0 && code <= 0xB2) || (code >= 0xDB && code <= 0xDF); }

// Lines, shades and blocks by rule, in cells of the given width and of the glyphs' height.
template <size_t kRows>
constexpr void DrawLinesAndShades(std::array<std::array<uint8_t, kRows>, 256>& glyphs, int width, LineGrid grid) {
  // The height follows from the array's type, so the same code serves both fonts; the caller sees
  // to it that the grid suits that height.
  constexpr int rows = static_cast<int>(kRows);
  for (const BoxArms& arms : kBoxes) {
    const Cell cell = BoxCell(arms, width, rows, grid);
    // Every row of the glyph is assigned, so whatever the table held for the code before is
    // replaced and not mixed in.
    for (int r = 0; r < rows; ++r) glyphs[arms.code][r] = cell.Bits(r);
  }
  for (int code = 0; code < 256; ++code) {
    if (!IsShade(code)) continue;
    // ShadeOn knows the cell's width but does not cut its patterns to it; the loop over x does,
    // which keeps the full block to the columns in use.
    for (int r = 0; r < rows; ++r) {
      uint8_t bits = 0;
      for (int x = 0; x < width; ++x)
        if (ShadeOn(code, x, r, width, rows)) bits = static_cast<uint8_t>(bits | (0x80 >> x));
      glyphs[code][r] = bits;
    }
  }
}

// The 8x8 glyphs; the last column is cut off so that bit 0 stays blank.
constexpr std::array<Glyph8, 256> BuildGlyphs8() {
  // Starts out all blank; a code that no step below draws stays blank.
  std::array<Glyph8, 256> glyphs{};
  // Marks the codes taken from the sheets, so that one entered twice is caught during compilation.
  std::array<bool, 256> drawn{};
  for (const Sheet& sheet : kSheets) {
    // The number of glyphs in the sheet, found by walking to the first kNone.
    size_t count = 0;
    while (count < 8 && sheet.codes[count] != kNone) ++count;
    // Each glyph takes 7 columns and a separator, less the separator after the last one. Without
    // this check a missing or extra character would shift the glyphs to its right by a column.
    for (std::string_view row : sheet.rows)
      if (row.size() != count * 8 - 1) throw "a sheet row does not hold its glyphs";
    for (int slot = 0; slot < 8; ++slot) {
      const int code = sheet.codes[slot];
      if (code == kNone) continue;
      if (drawn[code]) throw "a glyph is drawn twice";
      drawn[code] = true;
      for (int r = 0; r < 8; ++r) {
        // Slot 2, for example, is cut from columns 16 to 22.
        const std::string_view row = sheet.rows[r].substr(static_cast<size_t>(slot) * 8, 7);
        if (row.size() != 7) throw "a sheet row is too short";
        glyphs[code][r] = Bits(row);
      }
    }
  }
  // The inverse bullet and inverse circle.
  for (int r = 0; r < 8; ++r) {
    // Flipping the bits lights the blank eighth column as well, so it is masked off again. Row 2
    // of glyph 0x07 is 0x30, which becomes 0xCF and then 0xCE. The sheets must have been read by
    // now.
    glyphs[0x08][r] = static_cast<uint8_t>(~glyphs[0x07][r] & 0xFE);
    glyphs[0x0A][r] = static_cast<uint8_t>(~glyphs[0x09][r] & 0xFE);
  }
  for (const Composed& c : kComposed) {
    // A copy, so that the plain letter stays as it is for the next entry that uses it.
    Glyph8 glyph = glyphs[static_cast<uint8_t>(c.base)];
    // Takes off the dot, which would otherwise run into the accent.
    if (c.base == 'i') glyph[0] = glyph[1] = 0;
    const AccentRows accent = AccentShape(c.accent);
    if (c.accent == Accent::Cedilla) {
      // The cedilla uses row 7, below the line, which is blank in both 'C' and 'c'.
      glyph[7] = static_cast<uint8_t>(glyph[7] | Bits(accent.top));
    } else {
      // For 0x82, the e with an acute accent, rows 0 and 1 of the e are blank and become 0x08 and
      // 0x10.
      glyph[0] = static_cast<uint8_t>(glyph[0] | Bits(accent.top));
      glyph[1] = static_cast<uint8_t>(glyph[1] | Bits(accent.bottom));
    }
    glyphs[c.code] = glyph;
    drawn[c.code] = true;
  }
  // Both marks are made from finished sheet glyphs, so these two lines have to come after the loop
  // over the sheets.
  glyphs[0xA8] = Turned(glyphs['?']);
  glyphs[0xAD] = Turned(glyphs['!']);
  // Seven columns with the lines through column 3 and row 3. Vertical lines meet the cells above
  // and below; horizontal ones end at column 6.
  DrawLinesAndShades(glyphs, 7, LineGrid{3, 3});
  // A last pass over the whole table, so the blank column holds whichever step drew the glyph.
  for (Glyph8& glyph : glyphs)
    for (uint8_t& row : glyph) row = static_cast<uint8_t>(row & 0xFE);
  return glyphs;
}

// Worked out by the compiler, so the checks above fail the build and nothing is computed when the
// program runs. Both the 14 row font and the segment are made from this table.
constexpr std::array<Glyph8, 256> kGlyphs8 = BuildGlyphs8();

// How much it spoils a glyph to show row r twice: nothing where the row continues a stroke of
// the row above or below, a little for a blank row, most for a row of its own (a bar).
constexpr int RepeatCost(const Glyph8& g, int r) {
  // Tested before the comparison with the neighbours, so a blank row costs 1 even when another
  // blank row lies next to it. Stretching a stroke is thus preferred to widening a gap.
  if (g[r] == 0) return 1;
  if ((r > 0 && g[r - 1] == g[r]) || (r < 7 && g[r + 1] == g[r])) return 0;
  return 3;
}

// 14 rows from 8: a blank row on top, the two rows above the small letters become three, the
// five rows of the small letters seven, and a row below the line, when there is one, two (the
// stroke above it runs one row further). Which rows are shown twice is chosen per glyph.
constexpr Glyph14 Stretch(const Glyph8& g) {
  // Rows 1 to 3 take the upper two rows, rows 4 to 10 the five middle ones, and rows 11 and 12 a
  // descender. Rows 0 and 13 stay blank.
  Glyph14 out{};
  // On a tie row 1 is shown twice. Row 0 is chosen only when it is cheaper, as in 0xF0, where row
  // 0 is blank (1) and row 1 is a bar of its own (3), so the bar stays thin.
  const int upper = RepeatCost(g, 0) < RepeatCost(g, 1) ? 0 : 1;
  int row = 1;
  for (int r = 0; r < 2; ++r) {
    out[row++] = g[r];
    if (r == upper) out[row++] = g[r];
  }
  // Rows 2 to 6 in the order they are best shown twice when nothing else decides.
  constexpr int kPreference[5] = {5, 3, 4, 2, 6};
  // Two different rows out of the five are picked, which turns five rows into seven. The first
  // pair tried always beats this starting score.
  int best_a = 5, best_b = 3, best_score = 1 << 20;
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) {
      const int a = kPreference[i], b = kPreference[j];
      // i + j is at most 3 + 4 = 7, less than 16, so the preference decides only between pairs of
      // equal cost. In 'H' the crossbar, row 3, costs 3: rows 5 and 3 score 49, rows 5 and 4 score
      // 2. The legs are lengthened and the bar stays one row thick.
      const int score = (RepeatCost(g, a) + RepeatCost(g, b)) * 16 + i + j;
      // Strictly less, so of two pairs with the same score the one tried first is kept.
      if (score < best_score) {
        best_score = score;
        best_a = a;
        best_b = b;
      }
    }
  for (int r = 2; r <= 6; ++r) {
    out[row++] = g[r];
    if (r == best_a || r == best_b) out[row++] = g[r];
  }
  // For a letter such as 'g' the stem of row 6 is carried on through row 11 and the hook of row 7
  // lands in row 12. Without the extra stem row there would be a gap between them.
  if (g[7] != 0) {
    out[11] = g[6];
    out[12] = g[7];
  }
  return out;
}

// Glyphs that the stretching rule does not serve well (dots, signs, slants), drawn in 14 rows.
struct TextSheet {
  // Filled from the left like the codes of a Sheet, with kNone after the last one.
  std::array<int, 8> codes;
  // Here the blank eighth column is written out, so a glyph takes 8 characters and a separator:
  // slot n starts at column n * 9, and a full sheet's rows are 71 characters long.
  std::array<std::string_view, 14> rows;
};

// These replace the stretched glyphs of the text font only; the 8x8 font keeps its own. Letters
// derived from them are not affected: the accented forms of i and the turned '?' are stretched
// from their 8x8 glyphs, so a change here does not reach them.
constexpr TextSheet kTextSheets[] = {
    {{'!', '"', '$', '%', '\'', '*', '+', ','},
     {"........ ........ ........ ........ ........ ........ ........ ........",
      "..##.... .##.##.. ..##.... ........ ..##.... ........ ........ ........",
      "..##.... .##.##.. .#####.. ........ ..##.... ........ ........ ........",
      "..##.... .##.##.. ##...... ##....#. .##..... ........ ..##.... ........",
      "..##.... ........ ##...... ##...##. ........ .##.##.. ..##.... ........",
      "..##.... ........ .####... ....##.. ........ ..###... ..##.... ........",
      "..##.... ........ ....##.. ...##... ........ #######. ######.. ........",
      "..##.... ........ ....##.. ..##.... ........ ..###... ..##.... ........",
      "........ ........ #####... .##..... ........ .##.##.. ..##.... ........",
      "..##.... ........ ..##.... ##...##. ........ ........ ..##.... ..##....",
      "..##.... ........ ........ #....##. ........ ........ ........ ..##....",
      "........ ........ ........ ........ ........ ........ ........ ..##....",
      "........ ........ ........ ........ ........ ........ ........ .##.....",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {{'-', '.', '/', ':', ';', '<', '=', '>'},
     {"........ ........ ........ ........ ........ ........ ........ ........",
      "........ ........ .....##. ........ ........ ........ ........ ........",
      "........ ........ .....##. ........ ........ ....##.. ........ ##......",
      "........ ........ ....##.. ........ ........ ...##... ........ .##.....",
      "........ ........ ...##... ..##.... ..##.... ..##.... ######.. ..##....",
      "........ ........ ...##... ..##.... ..##.... .##..... ........ ...##...",
      "######.. ........ ..##.... ........ ........ ##...... ........ ....##..",
      "........ ........ .##..... ........ ........ .##..... ........ ...##...",
      "........ ........ .##..... ........ ........ ..##.... ######.. ..##....",
      "........ ..##.... ##...... ..##.... ..##.... ...##... ........ .##.....",
      "........ ..##.... ##...... ..##.... ..##.... ....##.. ........ ##......",
      "........ ........ ........ ........ ..##.... ........ ........ ........",
      "........ ........ ........ ........ .##..... ........ ........ ........",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {{'?', '2', '3', '\\', '^', '`', 'i', 'j'},
     {"........ ........ ........ ........ ........ ........ ........ ........",
      ".####... .####... .####... ##...... ...#.... .##..... ..##.... ....##..",
      "##..##.. ##..##.. ##..##.. ##...... ..###... ..##.... ..##.... ....##..",
      "##..##.. ....##.. ....##.. .##..... .##.##.. ...##... ........ ........",
      "....##.. ....##.. ....##.. ..##.... ##...##. ........ .###.... ...###..",
      "...##... ...##... ..###... ..##.... ........ ........ ..##.... ....##..",
      "..##.... ..##.... ....##.. ...##... ........ ........ ..##.... ....##..",
      "..##.... .##..... ....##.. ....##.. ........ ........ ..##.... ....##..",
      "........ ##...... ....##.. ....##.. ........ ........ ..##.... ....##..",
      "..##.... ##...... ##..##.. .....##. ........ ........ ..##.... ....##..",
      "..##.... ######.. .####... .....##. ........ ........ .####... ....##..",
      "........ ........ ........ ........ ........ ........ ........ ##..##..",
      "........ ........ ........ ........ ........ ........ ........ .####...",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {{'x', '~', '_', kNone, kNone, kNone, kNone, kNone},
     {"........ ........ ........",
      "........ .###.##. ........",
      "........ ##.###.. ........",
      "........ ........ ........",
      "##..##.. ........ ........",
      "##..##.. ........ ........",
      ".####... ........ ........",
      "..##.... ........ ........",
      ".####... ........ ........",
      "##..##.. ........ ........",
      "##..##.. ........ ........",
      "........ ........ ........",
      "........ ........ #######.",
      "........ ........ ........"}},
};

// The order matters: everything is stretched first, then the lines and shades are drawn over their
// stretched forms, and the hand-drawn glyphs go in last.
constexpr std::array<Glyph14, 256> BuildGlyphs14() {
  std::array<Glyph14, 256> glyphs{};
  for (int code = 0; code < 256; ++code) glyphs[code] = Stretch(kGlyphs8[code]);
  // Eight columns this time, so that horizontal lines and blocks reach the right edge and join the
  // next cell. The middle is row 6, which puts double lines in rows 5 and 7. Stretching would have
  // left rows 0 and 13 blank and broken the vertical lines.
  DrawLinesAndShades(glyphs, 8, LineGrid{3, 6});
  // The integral's halves meet across rows.
  glyphs[0xF4][13] = glyphs[0xF4][12];
  // Stretch leaves the first and last rows blank, which would part the two halves when one stands
  // above the other. The upper half is extended into row 13, and the lower half into row 0.
  glyphs[0xF5][0] = glyphs[0xF5][1];
  for (const TextSheet& sheet : kTextSheets) {
    // Counted and checked as in BuildGlyphs8, but with 9 columns to a slot: the sheet of three
    // glyphs has rows of 26 characters.
    size_t count = 0;
    while (count < 8 && sheet.codes[count] != kNone) ++count;
    for (std::string_view row : sheet.rows)
      if (row.size() != count * 9 - 1) throw "a sheet row does not hold its glyphs";
    for (size_t slot = 0; slot < count; ++slot)
      for (int r = 0; r < 14; ++r) glyphs[sheet.codes[slot]][r] = Bits(sheet.rows[r].substr(slot * 9, 8));
  }
  return glyphs;
}

// Also worked out during compilation, from the finished 8x8 table.
constexpr std::array<Glyph14, 256> kGlyphs14 = BuildGlyphs14();

// Lays the 8x8 glyphs out as flat bytes: eight for each code, from the top row down, with code 0
// at kRomFontOffset. The 'A', code 65, therefore starts 520 bytes after that offset.
constexpr std::array<uint8_t, kRomFontOffset + 8 * 256> BuildSegment() {
  // The bytes in front of kRomFontOffset stay zero.
  std::array<uint8_t, kRomFontOffset + 8 * 256> segment{};
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 8; ++r) segment[kRomFontOffset + 8 * code + r] = kGlyphs8[code][r];
  return segment;
}

constexpr std::array<uint8_t, kRomFontOffset + 8 * 256> kSegment = BuildSegment();

}  // namespace

// Points to the start of the segment and not to the first glyph; the reader adds kRomFontOffset +
// 8 * code. The data is constant and lasts as long as the program, so nobody frees it.
const uint8_t* RomFontSegment() { return kSegment.data(); }

// Gives 14 bytes, one for each row from the top, with the leftmost pixel in bit 7. The argument's
// type keeps the index within the 256 glyphs, so no check is needed.
const uint8_t* TextFontGlyph(uint8_t code) { return kGlyphs14[code].data(); }

}  // namespace zef
