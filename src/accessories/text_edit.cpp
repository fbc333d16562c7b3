/*
 * Shows a title banner for 0.3 seconds, then a window with two scroll bars that stays until a key
 * is pressed. TextEdit copies page 1 to the screen to take the banner away, so its caller must
 * have the desktop on that page beforehand. The drawing helpers leave the pointer alone, which is
 * why TextEdit hides it around each group of them.
 */
#include "accessories/text_edit.h"

#include <string>

#include "desktop/menus.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "platform/machine.h"
#include "sound/blaster.h"
#include "zdi/run_zdi.h"

namespace zef {

namespace {

constexpr std::string_view kTitle = "TextEdit v.01";
// Codes in the control range, where the PC character set has its triangles.
constexpr char kUpArrow = 30, kDownArrow = 31, kLeftArrow = 17, kRightArrow = 16;

// Bevel moves the corners it is handed; every part of a scroll bar is placed from the bar's own
// figures.
void Button(int x1, int y1, int x2, int y2) {
  auto a = static_cast<int16_t>(x1), b = static_cast<int16_t>(y1);
  auto c = static_cast<int16_t>(x2), d = static_cast<int16_t>(y2);
  Bevel(a, b, c, d, 0);
}

void Arrow(char arrow, int x, int y) { DrawText(std::string(1, arrow), static_cast<int16_t>(x), static_cast<int16_t>(y), 0); }

}  // namespace

void TextEdit() {
  auto& screen = M().screen;
  MouseHide();
  DrawTitleBanner(kTitle);
  MouseShow();
  WaitSeconds(0.3f);
  MouseHide();
  screen.CopyPage(1, 0);
  DrawAppWindow(5, 20, 635, 345, kTitle, 16);
  DrawScrollBar(0, 614, 55, 0, 326, 0);
  DrawScrollBar(1, 9, 327, 615, 0, 0);
  MouseShow();
  WaitAnyKey();
  RestoreDesktop();
}

void DrawTitleBanner(std::string_view title) {
  auto& screen = M().screen;
  screen.Line(0, 16, 640, 16, 0);
  screen.Line(0, 15, 640, 15, 8);
  screen.FilledBox(0, 0, 640, 14, 7);
  // Half of 8 pixels a character is 4: the 13 characters of "TextEdit v.01" start at 320 - 52 =
  // 268.
  DrawText(title, static_cast<int16_t>(320 - 4 * static_cast<int>(title.size())), 3, 0);
}

// A vertical bar ignores x_end and a horizontal one y_end. The thumb is an offset in pixels that
// is not checked against the bar's length: with y 55 and thumb 0 its box is placed from row 67 to
// row 82.
void DrawScrollBar(int16_t kind, int16_t x, int16_t y, int16_t x_end, int16_t y_end, int16_t thumb) {
  auto& screen = M().screen;
  if (kind == 0) {
    screen.FilledBox(x, y, x + 18, y_end, 7);
    screen.Line(x, y, x, y_end, 0);
    screen.Line(x + 1, y, x + 1, y_end, 8);
    screen.Line(x + 2, y, x + 2, y_end, 7);
    Button(x + 1, y, x + 19, y + 15);
    Arrow(kUpArrow, x + 6, y + 3);
    Button(x + 1, y_end - 11, x + 19, y_end + 4);
    Arrow(kDownArrow, x + 6, y_end - 8);
    Button(x + 1, y + thumb + 12, x + 19, y + thumb + 27);
  } else if (kind == 1) {
    screen.FilledBox(x, y, x_end, y + 15, 7);
    screen.Line(x, y + 1, x_end - 1, y + 1, 0);
    screen.Line(x, y, x_end - 1, y, 8);
    Button(x - 1, y + 2, x + 19, y + 19);
    Arrow(kLeftArrow, x + 5, y + 6);
    Button(x_end - 18, y + 2, x_end + 2, y + 18);
    Arrow(kRightArrow, x_end - 12, y + 6);
    Button(x + thumb + 17, y + 2, x + thumb + 37, y + 19);
  }
}

void WaitAnyKey() {
  // Inkey gives an empty string while no key waits; the call that ends the loop has already taken
  // the key.
  while (M().keyboard.Inkey().empty()) {
  }
}

}  // namespace zef
