#include "widgets/input_box.h"

#include "base/rect.h"
#include "gfx/chrome.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "machine/speaker_tone.h"
#include "widgets/facing_parts.h"
#include "widgets/push_button.h"

namespace zef {

namespace {

constexpr int kBeepHz = 2000;
constexpr double kBeepTicks = 0.5;

// The field, empty.
void DrawField(int x, int y, int w) { SunkenField(x + 4, y + 20, x + 4 + 8 * w, y + 32); }

}  // namespace

std::string InputBox(int16_t x, int16_t y, int16_t width, int16_t maxlen, std::string_view title) {
  const int w = width;
  const auto ok_x = static_cast<int16_t>(x + 8 * w - 35), ok_y = static_cast<int16_t>(y + 35);
  // "Ok" answers on its face and one column into its right margin, out to the field's end above.
  const Rect ok = PushButtonExtent(ok_x, ok_y, "Ok").Inset({2, 2, 1, 2});
  MouseHide();
  DrawWindow(x, y, static_cast<int16_t>(x + 8 * w + 12), static_cast<int16_t>(y + 60), title);
  PushButton(ok_x, ok_y, 0, "Ok");
  MouseShow();
  MouseHide();
  DrawField(x, y, w);
  MouseShow();
  const FacingScope faced(M().facing, {.kind = FacingKind::RunDialog,
                                       .title = std::string(title),
                                       .controls = {ButtonFacing("Ok", ok)},
                                       .field = std::string()});

  std::string text;
  const auto text_y = static_cast<int16_t>(y + 23);
  // The whole text is drawn again each time, from the field's start.
  const auto draw_text = [&] { DrawText(text, static_cast<int16_t>(x + 7), text_y, kBlack); };
  for (;;) {
    int16_t left, right, px, py;
    MouseStatus(left, right, px, py);
    std::string key;
    while (key.empty() && left != -1) {
      key = M().keyboard.Inkey();
      MouseStatus(left, right, px, py);
    }
    // Both halves of the test are made, as the shell's own condition always reads the pointer.
    const bool on_ok = ok.HoldsPointer();
    if (left == -1 && on_ok) {
      PressButton(ok_x, ok_y, "Ok");
      return text;
    }
    if (key.size() != 1) continue;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == key::kBackspace && !text.empty()) {
      text.pop_back();
      M().facing.SetField(FacingKind::RunDialog, text);
      MouseHide();
      DrawField(x, y, w);
      draw_text();
      MouseShow();
    } else if (code == key::kEnter) {
      return text;
    } else if (code >= 30 && code <= 126) {
      if (static_cast<int>(text.size()) >= maxlen) {
        SpeakerTone(kBeepHz, kBeepTicks);
        continue;
      }
      text += key;
      M().facing.SetField(FacingKind::RunDialog, text);
      MouseHide();
      draw_text();
      MouseShow();
    }
  }
}

}  // namespace zef
