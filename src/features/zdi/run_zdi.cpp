/*
 * Carries out one script keyword at a time as drawing or sound. RunZdi matches the keyword and
 * hands the channel to a helper, which reads its fields before it tests the window number, so that
 * the next item read is a keyword again even after a refused command. WINDOW stores its corner in
 * the shell state; TEXT, LINE and BDIMAGE add that corner to their own coordinates, so a window
 * has to come before whatever is placed in it.
 */
#include "features/zdi/run_zdi.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/chrome.h"
#include "gfx/text.h"
#include "machine/machine.h"
#include "sound/wav.h"
#include "util/ascii_case.h"
#include "util/cp437.h"

namespace zef {

namespace {

// Null for a number outside the table, which makes the calling command draw nothing.
const WindowOrigin* Origin(int16_t n) {
  if (n < 0 || n >= kWindowNumbers) return nullptr;
  return &S().zdi.WindowOrigins[static_cast<size_t>(n)];
}

void Window(int channel, FacingLayer* faced) {
  const int16_t n = ReadNumber(channel);
  // Declarators are evaluated left to right, so the fields arrive in script order; as arguments of
  // one call their order would be unspecified.
  const int16_t left = ReadNumber(channel), top = ReadNumber(channel);
  const int16_t right = ReadNumber(channel), bottom = ReadNumber(channel);
  const std::string title = ReadItem(channel);
  ReadNumber(channel);  // reserved
  const int16_t colour = ReadNumber(channel);
  if (!Origin(n)) return;
  MouseHide();
  // A number used again replaces the earlier corner, and later commands follow the new one.
  S().zdi.WindowOrigins[static_cast<size_t>(n)] = WindowOrigin{left, top};
  DrawAppWindow(left, top, right, bottom, title, colour);
  MouseShow();
  // The first window names what the person faces; later ones are read out among its texts.
  if (!faced) return;
  // An empty title does not count as the name: the next WINDOW that has one supplies it.
  if (faced->title.empty()) {
    faced->title = Cp437ToUtf8(title);
  } else {
    faced->lines.push_back(Cp437ToUtf8(title));
  }
}

void Text(int channel, FacingLayer* faced) {
  const int16_t n = ReadNumber(channel);
  const int16_t x = ReadNumber(channel), y = ReadNumber(channel);
  const std::string text = ReadItem(channel);
  const int16_t colour = ReadNumber(channel), style = ReadNumber(channel);
  const WindowOrigin* origin = Origin(n);
  if (!origin) return;
  MouseHide();
  // A style that draws nothing places nothing either, so its position cannot overflow.
  if (style == 0 || style == 1) {
    // Position (0, 0) is the pixel just inside the client frame's corner at (left + 2, top + 17):
    // in a window at left 100, x = 10 gives 113.
    const int16_t tx = Int16Sum(origin->left + x + 3);
    const int16_t ty = Int16Sum(origin->top + y + 18);
    DrawText(text, tx, ty, colour, style, 0);  // style 1 is the shadow, in black
    if (faced) faced->lines.push_back(Cp437ToUtf8(text));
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
    const int16_t ax = Int16Sum(origin->left + x1 + 3), ay = Int16Sum(origin->top + y1 + 18);
    const int16_t bx = Int16Sum(origin->left + x2 + 3), by = Int16Sum(origin->top + y2 + 18);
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
  // Offsets run from the window's outer corner here, without the 3 and 18. DrawBmg counts pixels
  // from 1, so the first lands at (left + x + 1, top + y + 1).
  DrawBmg(picture, Int16Sum(origin->left + x), Int16Sum(origin->top + y));
  MouseShow();
}

}  // namespace

void RunZdi(const std::string& item, int channel, FacingLayer* faced) {
  const std::string keyword = ToUpperAscii(item);
  if (keyword == "[NAME]") {
    // The name is read and dropped, or it would be taken for the next keyword.
    ReadItem(channel);
  } else if (keyword == "[END]") {
  } else if (keyword == "[ICON]") {
    // Only the exact upper-case closing keyword ends the block.
    while (ReadItem(channel) != "[ENDICON]") {
    }
  } else if (keyword == "WINDOW") {
    Window(channel, faced);
  } else if (keyword == "TEXT") {
    Text(channel, faced);
  } else if (keyword == "PLAYWAV") {
    PlayWav(ReadItem(channel));
  } else if (keyword == "LINE") {
    Line(channel);
  } else if (keyword == "BDIMAGE") {
    Picture(channel);
  }
}

}  // namespace zef
