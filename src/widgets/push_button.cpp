/*
 * Draws the button as a grey face within two-tone edges, and plays a press by drawing it in,
 * waiting for the release and drawing it out again.
 */
#include "widgets/push_button.h"

#include "gfx/frames.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"

namespace zef {

void PushButton(int16_t x, int16_t y, int16_t pressed, std::string_view caption) {
  auto& screen = M().screen;
  const int right = PushButtonRight(x, caption);
  const int bottom = PushButtonBottom(y);
  const int light = pressed ? kDarkGray : kWhite;
  const int dark = pressed ? kWhite : kDarkGray;
  screen.FilledBox(x + 2, y + 2, right - 2, bottom - 2, kLightGray);
  PanelEdges(x, y, right, bottom, light, dark);
  // Pressed, the caption moves from (x + 12, y + 8) to (x + 13, y + 9), along with the swapped
  // edges.
  const int shift = pressed ? 1 : 0;
  DrawText(caption, static_cast<int16_t>(x + 12 + shift), static_cast<int16_t>(y + 8 + shift), kBlack);
}

void PressButton(int16_t x, int16_t y, std::string_view caption) {
  MouseHide();
  PushButton(x, y, 1, caption);
  MouseShow();
  WaitRelease();
  MouseHide();
  PushButton(x, y, 0, caption);
  MouseShow();
}

}  // namespace zef
