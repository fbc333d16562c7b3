/*
 * Carries out one keyword of a script per call: RunZdi matches the item, and the chosen handler
 * reads the arguments after it from the same channel and acts on them. WINDOW stores its top-left
 * corner under a number in the shared shell state, and TEXT, LINE and BDIMAGE are placed relative
 * to the corner stored under theirs, so a window has to come before its contents. Handlers read
 * every argument before they check the window number, so a refused item still leaves the channel
 * just past its own data.
 */
#include "zdi/run_zdi.h"

#include <algorithm>
#include <cctype>

#include "core/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/text.h"
#include "io/items.h"
#include "platform/machine.h"
#include "sound/wav.h"

namespace zef {

namespace {

std::string Upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for the negative values that plain
  // char can give for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Sums of 16-bit values overflow as the shell's integer arithmetic does: error 6.
int16_t Sum(int value) { return ToInt16(value); }

// Null for a number outside 0 to kWindowNumbers - 1, which makes the callers draw nothing. A
// number in range is not checked for having had a WINDOW.
const WindowOrigin* Origin(int16_t n) {
  if (n < 0 || n >= kWindowNumbers) return nullptr;
  return &S().zdi.WindowOrigins[static_cast<size_t>(n)];
}

void Window(int channel) {
  const int16_t n = ReadNumber(channel);
  // Declarators are evaluated from left to right, so these reads follow the order in the file.
  // Reads placed directly in a call's argument list would have no such guarantee.
  const int16_t left = ReadNumber(channel), top = ReadNumber(channel);
  const int16_t right = ReadNumber(channel), bottom = ReadNumber(channel);
  const std::string title = ReadItem(channel);
  ReadNumber(channel);  // reserved
  const int16_t colour = ReadNumber(channel);
  if (!Origin(n)) return;
  MouseHide();
  S().zdi.WindowOrigins[static_cast<size_t>(n)] = WindowOrigin{left, top};
  DrawAppWindow(left, top, right, bottom, title, colour);
  MouseShow();
}

void Text(int channel) {
  const int16_t n = ReadNumber(channel);
  const int16_t x = ReadNumber(channel), y = ReadNumber(channel);
  const std::string text = ReadItem(channel);
  const int16_t colour = ReadNumber(channel), style = ReadNumber(channel);
  const WindowOrigin* origin = Origin(n);
  if (!origin) return;
  MouseHide();
  // A style that draws nothing places nothing either, so its position cannot overflow.
  if (style == 0 || style == 1) {
    // The 3 and 18 step past the frame and title bar that DrawAppWindow draws. In a window at 100,
    // 50, text at 10, 5 is drawn at 113, 73.
    int16_t tx = Sum(origin->left + x + 3);
    const int16_t ty = Sum(origin->top + y + 18);
    DrawText(text, tx, ty, colour, style, 0);  // style 1 is the shadow, in black
  }
  MouseShow();
}

void Line(int channel) {
  const int16_t n = ReadNumber(channel);
  const int16_t x1 = ReadNumber(channel), y1 = ReadNumber(channel);
  const int16_t x2 = ReadNumber(channel), y2 = ReadNumber(channel);
  const int16_t colour = ReadNumber(channel), kind = ReadNumber(channel);
  const WindowOrigin* origin = Origin(n);
  if (!origin) return;
  MouseHide();
  if (kind >= 0 && kind <= 2) {  // as for TEXT: no shape, no position to overflow
    const int16_t ax = Sum(origin->left + x1 + 3), ay = Sum(origin->top + y1 + 18);
    const int16_t bx = Sum(origin->left + x2 + 3), by = Sum(origin->top + y2 + 18);
    auto& screen = M().screen;
    if (kind == 0) screen.Line(ax, ay, bx, by, colour);
    if (kind == 1) screen.Box(ax, ay, bx, by, colour);
    if (kind == 2) screen.FilledBox(ax, ay, bx, by, colour);
  }
  MouseShow();
}

void Picture(int channel) {
  const int16_t n = ReadNumber(channel);
  const int16_t x = ReadNumber(channel), y = ReadNumber(channel);
  std::string picture = ReadItem(channel);
  const WindowOrigin* origin = Origin(n);
  if (!origin) return;
  MouseHide();
  // Pictures count from the window's outer corner, without the 3 and 18 of text and lines, so the
  // same coordinates land further left and higher.
  DrawBmg(picture, Sum(origin->left + x), Sum(origin->top + y));
  MouseShow();
}

}  // namespace

void RunZdi(const std::string& item, int channel) {
  // Keywords match in any case. An unknown one is ignored without reading further, so its
  // arguments stay on the channel.
  const std::string keyword = Upper(item);
  if (keyword == "[NAME]") {
    ReadItem(channel);
  } else if (keyword == "[END]") {
  } else if (keyword == "[ICON]") {
    // Only the exact upper-case closing keyword ends the block.
    while (ReadItem(channel) != "[ENDICON]") {
    }
  } else if (keyword == "WINDOW") {
    Window(channel);
  } else if (keyword == "TEXT") {
    Text(channel);
  } else if (keyword == "PLAYWAV") {
    PlayWav(ReadItem(channel));
  } else if (keyword == "LINE") {
    Line(channel);
  } else if (keyword == "BDIMAGE") {
    Picture(channel);
  }
}

void DrawAppWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, std::string_view title,
                   int16_t colour) {
  const Settings& settings = S().settings;
  auto& screen = M().screen;
  const int16_t l = left, t = top, r = right, b = bottom;
  // The fill comes first because the edges lie on top of it. The outer edge has bc1 at the top and
  // left and bc2 at the bottom and right; the two inner frames, around the body and the title bar,
  // reverse them.
  screen.FilledBox(l, t, r, b, settings.dbox);
  screen.Line(l, t, r, t, settings.bc1);
  screen.Line(l, t, l, Sum(b - 1), settings.bc1);
  screen.Line(l, b, r, b, settings.bc2);
  screen.Line(r, b, r, Sum(t + 1), settings.bc2);
  screen.Line(Sum(l + 2), Sum(t + 17), Sum(r - 2), Sum(t + 17), settings.bc2);
  screen.Line(Sum(l + 2), Sum(t + 17), Sum(l + 2), Sum(b - 3), settings.bc2);
  screen.Line(Sum(l + 2), Sum(b - 2), Sum(r - 2), Sum(b - 2), settings.bc1);
  screen.Line(Sum(r - 2), Sum(b - 2), Sum(r - 2), Sum(t + 18), settings.bc1);
  screen.Line(Sum(l + 2), Sum(t + 2), Sum(r - 2), Sum(t + 2), settings.bc2);
  screen.Line(Sum(l + 2), Sum(t + 2), Sum(l + 2), Sum(t + 15), settings.bc2);
  screen.Line(Sum(l + 2), Sum(t + 15), Sum(r - 2), Sum(t + 15), settings.bc1);
  screen.Line(Sum(r - 2), Sum(t + 15), Sum(r - 2), Sum(t + 2), settings.bc1);
  screen.FilledBox(Sum(l + 3), Sum(t + 3), Sum(r - 4), Sum(t + 14), settings.activetitlebar);
  // A colour above 15 selects the window colour from the settings. The body starts at t + 32,
  // which leaves a band below the title bar in the dbox colour.
  screen.FilledBox(Sum(l + 3), Sum(t + 32), Sum(r - 3), Sum(b - 3), colour > 15 ? settings.window : colour);
  // These three lines cover the top rows of the body, so they must follow its fill.
  screen.Line(l, Sum(t + 32), Sum(r - 1), Sum(t + 32), 15);
  screen.Line(Sum(l + 2), Sum(t + 33), Sum(r - 2), Sum(t + 33), 7);
  screen.Line(Sum(l + 3), Sum(t + 34), Sum(r - 3), Sum(t + 34), 0);
  DrawText(title, Sum(l + 5), Sum(t + 5), settings.bartext);
}

}  // namespace zef
