#include "gfx/frames.h"

#include "base/numbers.h"
#include "base/shell_state.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"

namespace zef {

namespace {

// A window's close box stands 16 pixels left of its right edge and 4 below its top.
int16_t CloseBoxX(int16_t x2) { return Int16Sum(x2 - 16); }
int16_t CloseBoxY(int16_t y1) { return Int16Sum(y1 + 4); }

// The corners CloseBox gives its panel.
Rect CloseBoxPanel(int16_t x, int16_t y) { return {Int16Sum(x - 3), Int16Sum(y - 1), Int16Sum(x + 13), Int16Sum(y + 14)}; }

// What Bevel covers of the corners it is given.
constexpr Insets kBevelCovers{2, 0, 2, 4};

}  // namespace

void DrawWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view title) {
  DrawFrame(x1, y1, x2, y2, kDarkGray);
  DrawTitleBar(x1, y1, x2);
  DrawTitle(title, x1, y1);
  CloseBox(CloseBoxX(x2), CloseBoxY(y1));
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dark_edge) {
  const Settings& settings = S().settings;
  ScreenDevice& screen = M().screen;
  screen.FilledBox(x1, y1, x2, y2, settings.dbox);
  // The edges stop a pixel short of the corners they share, in plain sums: a dialog may end on
  // row -32768, and wherever these would overflow an application window's own figures do.
  screen.Line(x1, y1, x2, y1, settings.bc1);
  screen.Line(x1, y1, x1, y2 - 1, settings.bc1);
  screen.Line(x1, y2, x2, y2, dark_edge);
  screen.Line(x2, y2, x2, y1 + 1, dark_edge);
}

void DrawTitleBar(int16_t x1, int16_t y1, int16_t x2) {
  const Settings& settings = S().settings;
  ScreenDevice& screen = M().screen;
  const int16_t left = Int16Sum(x1 + 2), top = Int16Sum(y1 + 2), right = Int16Sum(x2 - 2), bottom = Int16Sum(y1 + 15);
  screen.Line(left, top, right, top, settings.bc2);
  screen.Line(left, top, left, bottom, settings.bc2);
  screen.Line(left, bottom, right, bottom, settings.bc1);
  screen.Line(right, bottom, right, top, settings.bc1);
  screen.FilledBox(Int16Sum(x1 + 3), Int16Sum(y1 + 3), Int16Sum(x2 - 4), Int16Sum(y1 + 14), settings.activetitlebar);
}

void DrawTitle(std::string_view title, int16_t x1, int16_t y1) {
  DrawText(title, Int16Sum(x1 + 5), Int16Sum(y1 + 5), S().settings.bartext);
}

void CloseBox(int16_t x, int16_t y) {
  const Rect panel = CloseBoxPanel(x, y);
  Bevel(panel.x1, panel.y1, panel.x2, panel.y2, 0);
  ScreenDevice& screen = M().screen;
  screen.Line(x + 3, y + 3, x + 7, y + 7, kBlack);
  screen.Line(x + 3, y + 7, x + 7, y + 3, kBlack);
}

Rect WindowCloseBox(Rect window) {
  return CloseBoxPanel(CloseBoxX(window.x2), CloseBoxY(window.y1)).Inset(kBevelCovers);
}

void PanelEdges(int a, int b, int c, int d, int light, int dark) {
  ScreenDevice& screen = M().screen;
  screen.FilledBox(a + 2, b + 2, c - 2, b + 3, light);
  screen.FilledBox(a + 2, b + 2, a + 3, d - 2, light);
  // Dark follows light, so it wins the top-right and bottom-left corners; the inner column starts
  // a row lower, which gives a slanted join.
  screen.Line(a + 2, d - 2, c - 2, d - 2, dark);
  screen.Line(c - 2, d - 2, c - 2, b + 2, dark);
  screen.Line(c - 3, d - 3, c - 3, b + 3, dark);
}

Rect Bevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t pressed) {
  Rect moved{x1, Int16Sum(y1 - 2), x2, Int16Sum(y2 - 2)};
  const int a = moved.x1, b = moved.y1, c = moved.x2, d = moved.y2;
  const int light = pressed == 0 ? kWhite : kDarkGray;
  const int dark = pressed == 0 ? kDarkGray : kWhite;
  ScreenDevice& screen = M().screen;
  screen.FilledBox(a + 3, b + 2, c - 3, d - 2, kLightGray);
  PanelEdges(a, b, c, d, light, dark);
  if (pressed > 0) {
    moved.x1 = Int16Sum(moved.x1 + 1);
    moved.y1 = Int16Sum(moved.y1 + 1);
  }
  return moved;
}

}  // namespace zef
