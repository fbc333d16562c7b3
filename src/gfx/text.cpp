#include "gfx/text.h"

#include "machine/ega_colours.h"
#include "machine/errors.h"
#include "machine/font.h"
#include "machine/machine.h"

namespace zef {

namespace {

constexpr int kInt16Max = 32767;

// Each glyph row is one styled line from the cell's left edge, so style bit 15 (always 0 here)
// falls on x and glyph bit b on x + 8 - b. The pixels are plotted directly, left to right as the
// line would, skipping the 0 bits that leave the screen alone.
void PlotRow(ScreenDevice& screen, int left, int y, int colour, uint16_t style) {
  for (int k = 1; k <= 7; ++k)
    if (style & (0x8000u >> k)) screen.Pset(left + k, y, colour);
}

}  // namespace

int16_t DrawText(std::string_view text, int16_t x, int16_t y, int16_t colour, int16_t shadow, int16_t shadow_selector) {
  if (text.empty()) return x;
  ScreenDevice& screen = M().screen;
  const uint8_t* rom = RomFontSegment() + kRomFontOffset;
  const int shadow_colour = shadow_selector == 1 ? kLightGray : kBlack;
  // The coordinates are 16-bit: a sum past 32767 is the overflow error, met at the first line
  // whose end point does not fit.
  const int reach_x = shadow != 0 ? 9 : 7;
  const int reach_y = shadow != 0 ? 2 : 0;
  int pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = rom + 8 * static_cast<uint8_t>(text[i]);
    for (int r = 0; r < 8; ++r) {
      if (pen + reach_x > kInt16Max || y + r + reach_y > kInt16Max) throw DosError(err::kOverflow);
      const auto style = static_cast<uint16_t>(glyph[r] << 7);
      if (shadow != 0) PlotRow(screen, pen + 2, y + r + 2, shadow_colour, style);
      if (i + 1 == text.size() && r == 7) {
        // The last line is drawn as a line so that the current point ends where the line put it.
        screen.Line(pen + 7, y + r, pen, y + r, colour, style);
      } else {
        PlotRow(screen, pen, y + r, colour, style);
      }
    }
    if (pen + 8 > kInt16Max) throw DosError(err::kOverflow);
    pen += 8;
  }
  return static_cast<int16_t>(pen);
}

}  // namespace zef
