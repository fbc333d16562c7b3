/*
 * Reads a ScreenDevice without changing it, copying the shown page in graphics mode and otherwise
 * painting each text cell through the glyph of its character.
 */
#include "machine/shown_screen.h"

#include <algorithm>

#include "machine/font.h"
#include "util/cp437.h"

namespace zef {

std::vector<uint8_t> ShownIndices(const ScreenDevice& screen) {
  std::vector<uint8_t> indices(size_t{kScreenWidth} * kScreenHeight);
  if (screen.mode() == ScreenMode::Graphics) {
    const uint8_t* page = screen.page(screen.shown_page());
    std::copy(page, page + indices.size(), indices.begin());
    return indices;
  }
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& cell = screen.cell(row + 1, column + 1);
      const uint8_t* glyph = TextFontGlyph(cell.ch);
      for (int r = 0; r < kTextCellHeight; ++r) {
        // Counted from 0, the cell at row 1, column 2 starts at index 14 * 640 + 2 * 8 = 8976, and
        // its next scan line lies 640 further on.
        uint8_t* out = indices.data() + static_cast<size_t>(row * kTextCellHeight + r) * kScreenWidth + column * 8;
        // The top bit of a glyph byte is the leftmost of the eight pixels.
        for (int x = 0; x < 8; ++x) out[x] = (glyph[r] & (0x80 >> x)) ? cell.fg : cell.bg;
      }
    }
  return indices;
}

std::string TextDump(const ScreenDevice& screen) {
  std::string text;
  if (screen.mode() != ScreenMode::Text) return text;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) AppendUtf8(text, Cp437ToUnicode(screen.cell(row, column).ch));
    text += '\n';
  }
  return text;
}

}  // namespace zef
