#pragma once
// The EGA screen: 640x350 in 16 colours with two pages and a palette, and the 80x25 text mode.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/ega_colours.h"

namespace zef {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextCellHeight = 14;  // 25 rows of 14 scan lines fill the 350 lines
inline constexpr uint16_t kSolid = 0xFFFF;

enum class ScreenMode { Text, Graphics };

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the default palette, in index order.
extern const std::array<Rgb, 16> kDefaultPalette;

// A saved rectangle of pixels (what GET fills and PUT puts back).
struct Block {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

struct TextCell {
  uint8_t ch = ' ';
  uint8_t fg = kLightGray;
  uint8_t bg = kBlack;
  bool operator==(const TextCell&) const = default;
};

class ScreenDevice {
 public:
  ScreenDevice();

  // Each mode change clears the screen and restores the default palette. Graphics mode draws on
  // and shows page 0.
  void EnterGraphics();
  void EnterText();
  ScreenMode mode() const { return mode_; }

  void SetPages(int drawn, int shown);
  int drawn_page() const { return drawn_; }
  int shown_page() const { return shown_; }
  void CopyPage(int from, int to);

  void SetPaletteBlack(int index);
  void RestorePalette();
  Rgb palette(int index) const { return palette_[index & 15]; }

  // Graphics: the drawn page in black. Text: blanks in the current colours, cursor home.
  void Clear();

  // Colours: only the low 8 bits count, and anything above 15 draws white. Points off the screen
  // are dropped. Lines run from the end with the smaller x; bit 15 of the style decides the first
  // pixel, a 0 bit leaves the pixel as it was.
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t style = kSolid);
  void LineTo(int x2, int y2, int colour, uint16_t style = kSolid);  // from the current point
  void LineStep(int x1, int y1, int dx, int dy, int colour, uint16_t style = kSolid);
  void Box(int x1, int y1, int x2, int y2, int colour);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);
  void Pset(int x, int y, int colour) {  // inline: pictures plot every pixel through it
    if (static_cast<unsigned>(x) < unsigned{kScreenWidth} && static_cast<unsigned>(y) < unsigned{kScreenHeight})
      pages_[drawn_][static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] = ColourIndex(colour);
    cur_x_ = x;
    cur_y_ = y;
    ++generation_;
  }
  // Only the low 8 bits of a colour count, and every value above white, the last colour, is the
  // default colour white.
  static uint8_t ColourIndex(int colour) {
    const int low = colour & 0xFF;
    return static_cast<uint8_t>(low > kWhite ? kWhite : low);
  }
  int Point(int x, int y) const;  // colour of the drawn page, -1 off the screen
  int current_x() const { return cur_x_; }
  int current_y() const { return cur_y_; }

  // Block save and put on the drawn page; a rectangle that leaves the screen is
  // err::kIllegalFunctionCall.
  Block Get(int x1, int y1, int x2, int y2) const;
  void Put(int x, int y, const Block& block);

  // Text mode. Rows and columns count from 1. Printing past the last row scrolls.
  void Locate(int row, int column);
  void SetColours(int fg, int bg);
  void Print(std::string_view text, bool line_end = true);
  const TextCell& cell(int row, int column) const { return cells_[(row - 1) * kTextColumns + (column - 1)]; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }

  // For the host: the pixels of a page (640x350 colour indices) and a counter that moves on every
  // change of anything that may be shown.
  const uint8_t* page(int index) const { return pages_[index & 1].data(); }
  uint64_t generation() const { return generation_; }

 private:
  void Plot(int x, int y, uint8_t colour);  // on the drawn page, clipped
  void NewLine();

  ScreenMode mode_ = ScreenMode::Text;
  std::array<std::vector<uint8_t>, 2> pages_;
  std::array<Rgb, 16> palette_;
  std::vector<TextCell> cells_;
  int drawn_ = 0, shown_ = 0;
  int cur_x_ = 0, cur_y_ = 0;
  int row_ = 1, column_ = 1;
  uint8_t fg_ = kLightGray, bg_ = kBlack;
  uint64_t generation_ = 0;
};

}  // namespace zef
