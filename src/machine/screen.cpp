/*
 * Holds the machine's picture as two pages of one-byte colour indexes and a grid of text cells,
 * with a mode saying which is in use. Pixel calls work on the drawn page, whichever page is shown.
 * Lines and boxes leave a graphics position that LineTo continues from; text has its own cursor,
 * which Locate and Print move. Clears, lines, boxes, block puts, prints, and palette or page
 * changes raise generation_, so a change shows up as a new count.
 */
#include "machine/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/errors.h"

namespace zef {

const std::array<Rgb, 16> kDefaultPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

constexpr size_t kPageBytes = size_t{kScreenWidth} * kScreenHeight;

uint8_t Colour(int colour) { return ScreenDevice::ColourIndex(colour); }

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

}  // namespace

ScreenDevice::ScreenDevice() : palette_(kDefaultPalette), cells_(kTextColumns * kTextRows) {
  for (auto& page : pages_) page.assign(kPageBytes, kBlack);
}

void ScreenDevice::EnterGraphics() {
  mode_ = ScreenMode::Graphics;
  for (auto& page : pages_) std::memset(page.data(), kBlack, page.size());
  palette_ = kDefaultPalette;
  drawn_ = shown_ = 0;
  cur_x_ = kScreenWidth / 2;
  cur_y_ = kScreenHeight / 2;
  ++generation_;
}

void ScreenDevice::EnterText() {
  mode_ = ScreenMode::Text;
  palette_ = kDefaultPalette;
  fg_ = kLightGray;
  bg_ = kBlack;
  std::fill(cells_.begin(), cells_.end(), TextCell{});
  row_ = column_ = 1;
  drawn_ = shown_ = 0;
  ++generation_;
}

void ScreenDevice::SetPages(int drawn, int shown) {
  if (drawn < 0 || drawn > 1 || shown < 0 || shown > 1) throw DosError(err::kIllegalFunctionCall);
  drawn_ = drawn;
  shown_ = shown;
  ++generation_;
}

void ScreenDevice::CopyPage(int from, int to) {
  if (from < 0 || from > 1 || to < 0 || to > 1) throw DosError(err::kIllegalFunctionCall);
  if (from != to) std::memcpy(pages_[to].data(), pages_[from].data(), kPageBytes);
  ++generation_;
}

void ScreenDevice::SetPaletteBlack(int index) {
  // Pixels keep their indexes and just the table entry changes, so RestorePalette brings their
  // colours back. The index wraps at 16: 17 changes entry 1.
  palette_[index & 15] = Rgb{};
  ++generation_;
}

void ScreenDevice::RestorePalette() {
  palette_ = kDefaultPalette;
  ++generation_;
}

// Graphics mode clears the drawn page alone and keeps the position; text mode fills with the
// current colours and homes the cursor.
void ScreenDevice::Clear() {
  if (mode_ == ScreenMode::Graphics) {
    std::memset(pages_[drawn_].data(), kBlack, pages_[drawn_].size());
  } else {
    std::fill(cells_.begin(), cells_.end(), TextCell{' ', fg_, bg_});
    row_ = column_ = 1;
  }
  ++generation_;
}

void ScreenDevice::Plot(int x, int y, uint8_t colour) {
  // Dropping points off the page lets Line walk past the edges without clipping first.
  if (!OnScreen(x, y)) return;
  pages_[drawn_][static_cast<size_t>(y) * kScreenWidth + x] = colour;
}

// Steps once per pixel along the longer axis; error starts at half that length, and the shorter
// axis moves when it drops below 0. From (0,0) to (4,2) it starts at 2 and plots (0,0), (1,0),
// (2,1), (3,1), (4,2).
void ScreenDevice::Line(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  const uint8_t c = Colour(colour);
  // Saved before the ends are swapped, so LineTo goes on from the end the caller named last.
  cur_x_ = x2;
  cur_y_ = y2;
  // Ordering the ends left to right, or top to bottom when vertical, makes a styled line plot the
  // same pixels whichever end is given first.
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int sy = y2 >= y1 ? 1 : -1;
  int bit = 15;
  int x = x1, y = y1;
  const int steps = std::max(dx, dy);
  int error = (dx >= dy ? dx : dy) / 2;
  for (int i = 0; i <= steps; ++i) {
    if (style & (1u << bit)) Plot(x, y, c);
    // Adding 15 modulo 16 steps the style bit down from 15 to 0 and round again; points off the
    // screen use up bits too.
    bit = (bit + 15) & 15;
    if (dx >= dy) {
      ++x;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    } else {
      y += sy;
      error -= dx;
      if (error < 0) {
        ++x;
        error += dy;
      }
    }
  }
  ++generation_;
}

void ScreenDevice::LineTo(int x2, int y2, int colour, uint16_t style) { Line(cur_x_, cur_y_, x2, y2, colour, style); }

void ScreenDevice::LineStep(int x1, int y1, int dx, int dy, int colour, uint16_t style) {
  Line(x1, y1, x1 + dx, y1 + dy, colour, style);
}

void ScreenDevice::Box(int x1, int y1, int x2, int y2, int colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
  cur_x_ = x2;
  cur_y_ = y2;
}

void ScreenDevice::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  const uint8_t c = Colour(colour);
  cur_x_ = x2;
  cur_y_ = y2;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) {
    uint8_t* row = pages_[drawn_].data() + static_cast<size_t>(y) * kScreenWidth;
    // A box wholly left or right of the screen has x1 above x2 after clamping: -10 to -5 becomes 0
    // to -5, whose negative width would turn into a huge size.
    if (x1 <= x2) std::memset(row + x1, c, static_cast<size_t>(x2 - x1 + 1));
  }
  ++generation_;
}


int ScreenDevice::Point(int x, int y) const {
  if (!OnScreen(x, y)) return -1;
  return pages_[drawn_][static_cast<size_t>(y) * kScreenWidth + x];
}

Block ScreenDevice::Get(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) throw DosError(err::kIllegalFunctionCall);
  Block block;
  block.width = x2 - x1 + 1;
  block.height = y2 - y1 + 1;
  block.pixels.resize(static_cast<size_t>(block.width) * block.height);
  for (int y = 0; y < block.height; ++y)
    std::memcpy(block.pixels.data() + static_cast<size_t>(y) * block.width,
                pages_[drawn_].data() + static_cast<size_t>(y1 + y) * kScreenWidth + x1, static_cast<size_t>(block.width));
  return block;
}

void ScreenDevice::Put(int x, int y, const Block& block) {
  if (block.width <= 0 || block.height <= 0) throw DosError(err::kIllegalFunctionCall);
  if (!OnScreen(x, y) || !OnScreen(x + block.width - 1, y + block.height - 1))
    throw DosError(err::kIllegalFunctionCall);
  for (int r = 0; r < block.height; ++r)
    std::memcpy(pages_[drawn_].data() + static_cast<size_t>(y + r) * kScreenWidth + x,
                block.pixels.data() + static_cast<size_t>(r) * block.width, static_cast<size_t>(block.width));
  ++generation_;
}

void ScreenDevice::Locate(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) throw DosError(err::kIllegalFunctionCall);
  row_ = row;
  column_ = column;
}

void ScreenDevice::SetColours(int fg, int bg) {
  fg_ = static_cast<uint8_t>(fg & 15);
  bg_ = static_cast<uint8_t>(bg & 15);
}

void ScreenDevice::NewLine() {
  column_ = 1;
  if (row_ < kTextRows) {
    ++row_;
    return;
  }
  // On the bottom row the cells move up one row and row_ stays, so the top row is lost.
  std::move(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kTextColumns, cells_.end(), TextCell{' ', fg_, bg_});
}

void ScreenDevice::Print(std::string_view text, bool line_end) {
  for (char ch : text) {
    // The wrap waits for the next character, so filling the last cell of the bottom row does not
    // scroll by itself.
    if (column_ > kTextColumns) NewLine();
    cells_[(row_ - 1) * kTextColumns + (column_ - 1)] = TextCell{static_cast<uint8_t>(ch), fg_, bg_};
    ++column_;
  }
  // A line that filled the last column has already moved on: the line end only completes it.
  if (line_end) NewLine();
  ++generation_;
}

}  // namespace zef
