/*
 * Builds one frame as a buffer of ink numbers in three layers: the shown page, then the text
 * cursor, then the mouse pointer, each painting over the last. InkColours gives the table that
 * turns those numbers into colours, with the pointer's two inks outside the palette so that
 * palette changes leave them alone.
 */
#include "hosts/common/composed_frame.h"

#include <algorithm>
#include <string_view>

#include "machine/shown_screen.h"

namespace zef {

namespace {

// The text cursor: the cell's two lines under its glyph.
constexpr int kCursorFirstLine = 11, kCursorLastLine = 12;

// The pointer, hot spot at the tip: '#' black outline, '.' white.
constexpr std::array<std::string_view, 19> kArrow = {
    "#",          "##",         "#.#",          "#..#",         "#...#",
    "#....#",     "#.....#",    "#......#",     "#.......#",    "#........#",
    "#.........#", "#......####", "#...#..#",    "#..##..#",     "#.#  #..#",
    "##   #..#",  "#     #..#", "      #..#",   "       ##",
};

}  // namespace

void ComposeFrame(const ScreenDevice& screen, const MouseDriver& mouse, bool cursor_shown,
                  std::vector<uint8_t>& inks) {
  if (screen.mode() == ScreenMode::Graphics) {
    // Copied into the frame the host keeps, so a frame costs no allocation.
    const uint8_t* page = screen.page(screen.shown_page());
    inks.assign(page, page + size_t{kScreenWidth} * kScreenHeight);
  } else {
    inks = ShownIndices(screen);
  }
  // Leaves 16 and 17 to the pointer, which is drawn after this.
  for (uint8_t& ink : inks) ink &= 15;
  if (cursor_shown) {
    // Rows and columns count from 1. A cursor column past kTextColumns is drawn in the last cell.
    const int row = screen.cursor_row(), column = std::min(screen.cursor_column(), kTextColumns);
    const uint8_t colour = screen.cell(row, column).fg & 15;
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
      uint8_t* at = inks.data() + static_cast<size_t>((row - 1) * kTextCellHeight + line) * kScreenWidth + (column - 1) * 8;
      std::fill(at, at + 8, colour);
    }
  }
  if (!mouse.pointer_visible()) return;
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    const int y = mouse.y() + row;
    if (y >= kScreenHeight) break;
    for (int column = 0; column < static_cast<int>(kArrow[row].size()); ++column) {
      const int x = mouse.x() + column;
      const char dot = kArrow[row][column];
      // Clips the arrow at the right edge instead of letting it run on into the next line.
      if (x >= kScreenWidth || dot == ' ') continue;
      inks[static_cast<size_t>(y) * kScreenWidth + x] = dot == '#' ? kPointerBlack : kPointerWhite;
    }
  }
}

std::array<Rgb, kInkCount> InkColours(const ScreenDevice& screen) {
  std::array<Rgb, kInkCount> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = screen.palette(i);
  colours[kPointerBlack] = Rgb{0, 0, 0};
  colours[kPointerWhite] = Rgb{255, 255, 255};
  return colours;
}

}  // namespace zef
