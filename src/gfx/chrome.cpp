/*
 * Builds the larger pieces of the screen from plain lines and boxes, Bevel panels and ROM font
 * text. Later shapes paint over earlier ones, so the order of the calls is part of the look. The
 * application window takes its frame, bar and default client colours from the settings, while the
 * other pieces use fixed EGA colours.
 */
#include "gfx/chrome.h"

#include <string>

#include "base/numbers.h"
#include "base/shell_state.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"

namespace zef {

namespace {

// Character codes whose ROM font glyphs are arrows, so that DrawText can draw them as text.
constexpr char kUpArrow = 30, kDownArrow = 31, kLeftArrow = 17, kRightArrow = 16;

// A raised face; every part of a scroll bar is placed from the bar's own figures.
void Button(int x1, int y1, int x2, int y2) {
  // Bevel covers only x1 + 2 to x2 - 2 and y1 to y2 - 4 of these corners: y from 0 to 15 shows a
  // face on rows 0 to 11.
  Bevel(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2), 0);
}

void Arrow(char arrow, int x, int y) { DrawText(std::string(1, arrow), static_cast<int16_t>(x), static_cast<int16_t>(y), kBlack); }

}  // namespace

void DrawAppWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, std::string_view title,
                   int16_t colour) {
  const Settings& settings = S().settings;
  auto& screen = M().screen;
  const int16_t l = left, t = top, r = right, b = bottom;
  DrawFrame(l, t, r, b, settings.bc2);
  // The client frame comes before the title bar, which lies over it in a window too short for both.
  screen.Line(Int16Sum(l + 2), Int16Sum(t + 17), Int16Sum(r - 2), Int16Sum(t + 17), settings.bc2);
  screen.Line(Int16Sum(l + 2), Int16Sum(t + 17), Int16Sum(l + 2), Int16Sum(b - 3), settings.bc2);
  screen.Line(Int16Sum(l + 2), Int16Sum(b - 2), Int16Sum(r - 2), Int16Sum(b - 2), settings.bc1);
  screen.Line(Int16Sum(r - 2), Int16Sum(b - 2), Int16Sum(r - 2), Int16Sum(t + 18), settings.bc1);
  DrawTitleBar(l, t, r);
  // The fill starts on row t + 32, and the three lines after it overwrite its first three rows, so
  // they have to follow it.
  screen.FilledBox(Int16Sum(l + 3), Int16Sum(t + 32), Int16Sum(r - 3), Int16Sum(b - 3), colour > 15 ? settings.window : colour);
  screen.Line(l, Int16Sum(t + 32), Int16Sum(r - 1), Int16Sum(t + 32), kWhite);
  screen.Line(Int16Sum(l + 2), Int16Sum(t + 33), Int16Sum(r - 2), Int16Sum(t + 33), kLightGray);
  screen.Line(Int16Sum(l + 3), Int16Sum(t + 34), Int16Sum(r - 3), Int16Sum(t + 34), kBlack);
  // Text is transparent, so the title goes on after the bar that lies behind it.
  DrawTitle(title, l, t);
}

void DrawTitleBanner(std::string_view title) {
  auto& screen = M().screen;
  screen.Line(0, 16, 640, 16, kBlack);
  screen.Line(0, 15, 640, 15, kDarkGray);
  screen.FilledBox(0, 0, 640, 14, kLightGray);
  // A cell is 8 pixels wide, so half the title is 4 a character: 10 characters start at 280 and
  // end at 360.
  DrawText(title, static_cast<int16_t>(320 - 4 * static_cast<int>(title.size())), 3, kBlack);
}

// Kind 0 ignores x_end and kind 1 ignores y_end, as the thickness of a bar is fixed.
void DrawScrollBar(int16_t kind, int16_t x, int16_t y, int16_t x_end, int16_t y_end, int16_t thumb) {
  auto& screen = M().screen;
  if (kind == 0) {
    screen.FilledBox(x, y, x + 18, y_end, kLightGray);
    screen.Line(x, y, x, y_end, kBlack);
    screen.Line(x + 1, y, x + 1, y_end, kDarkGray);
    screen.Line(x + 2, y, x + 2, y_end, kLightGray);
    Button(x + 1, y, x + 19, y + 15);
    Arrow(kUpArrow, x + 6, y + 3);
    Button(x + 1, y_end - 11, x + 19, y_end + 4);
    Arrow(kDownArrow, x + 6, y_end - 8);
    // Thumb 0 puts the face on row y + 12, right below the up arrow's. It meets the down arrow's
    // face at thumb = y_end - y - 35: for a bar from 0 to 100, thumb 65 covers rows 77 to 88 and
    // the arrow starts on 89.
    Button(x + 1, y + thumb + 12, x + 19, y + thumb + 27);
  } else if (kind == 1) {
    screen.FilledBox(x, y, x_end, y + 15, kLightGray);
    screen.Line(x, y + 1, x_end - 1, y + 1, kBlack);
    screen.Line(x, y, x_end - 1, y, kDarkGray);
    Button(x - 1, y + 2, x + 19, y + 19);
    Arrow(kLeftArrow, x + 5, y + 6);
    Button(x_end - 18, y + 2, x_end + 2, y + 18);
    Arrow(kRightArrow, x_end - 12, y + 6);
    Button(x + thumb + 17, y + 2, x + thumb + 37, y + 19);
  }
}

void EtchedLine(int16_t x1, int16_t y, int16_t x2) {
  auto& screen = M().screen;
  screen.Line(x1, y, x2, y, kDarkGray);
  screen.Line(x1, y + 1, x2, y + 1, kWhite);
  // Swapping the end pixels after both rows are drawn closes the groove with a dark left end and a
  // white right end.
  screen.Pset(x1, y + 1, kDarkGray);
  screen.Pset(x2, y, kWhite);
}

void SunkenField(int x1, int y1, int x2, int y2) {
  auto& screen = M().screen;
  screen.FilledBox(x1, y1, x2, y2, kWhite);
  screen.Box(x1, y1, x2, y2, kDarkGray);
  // The box is dark on all four sides; whitening the bottom and right leaves the dark top and left
  // that make the field look sunk.
  screen.Line(x1 + 1, y2, x2 - 1, y2, kWhite);
  screen.Line(x2, y1 + 1, x2, y2, kWhite);
}

}  // namespace zef
