#include "features/accessories/printer_setup.h"

#include <string_view>

#include "base/numbers.h"
#include "base/rect.h"
#include "base/settings.h"
#include "base/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/chrome.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "widgets/facing_parts.h"
#include "widgets/keyboard_reach.h"
#include "widgets/option_button.h"
#include "widgets/push_button.h"
#include "widgets/waits.h"

namespace zef {

namespace {

// Each choice is a button and its label on one row; a press on either chooses, from the button's
// left edge to the label's last column and down the button's height.
struct Choice {
  int16_t button_x, button_y;
  std::string_view label;
  int16_t label_x, label_y;
  int16_t printcolor;

  Rect Area() const {
    const int right = label_x + 8 * static_cast<int>(label.size()) - 1;
    return {button_x, button_y, static_cast<int16_t>(right), Int16Sum(button_y + kOptionButtonSide - 1)};
  }
  bool HoldsPointer() const { return Area().HoldsPointer(); }
};

constexpr Choice kColour{230, 128, "Color", 248, 131, 1};
constexpr Choice kBlackAndWhite{230, 146, "Black and White", 248, 149, 0};

// "Ok" answers on its face and the first row of the margin below it, but not in the margin above,
// along which the etched line runs.
constexpr int16_t kOkX = 369, kOkY = 231;
constexpr Rect kOk = PushButtonExtent(kOkX, kOkY, "Ok").Inset({2, 2, 2, 1});

// The choices in the order they are drawn: the one at this index is the one chosen.
int ChosenIndex(int16_t printcolor) { return printcolor == kColour.printcolor ? 0 : 1; }

FacingLayer PrinterFacing(int16_t chosen) {
  FacingLayer layer{.kind = FacingKind::PrinterSetup, .title = "Printer", .lines = {"Printer Setup", "My Printer Is"}};
  for (const Choice& choice : {kColour, kBlackAndWhite})
    layer.controls.push_back({FacingControl::Role::Choice, std::string(choice.label), true, BoxOf(choice.Area())});
  layer.controls.push_back(ButtonFacing("Ok", kOk));
  layer.highlighted = ChosenIndex(chosen);
  return layer;
}

// Draws both buttons each time, so that marking one also clears the other.
void DrawChoices(int16_t printcolor) {
  for (const Choice& choice : {kColour, kBlackAndWhite})
    OptionButton(choice.button_x, choice.button_y, choice.printcolor == printcolor ? 1 : 0);
}

}  // namespace

void PrinterSetup() {
  int16_t chosen = S().settings.printcolor != 0 ? 1 : 0;

  M().screen.CopyPage(0, 1);
  MouseHide();
  DrawWindow(189, 54, 463, 255, "Printer");
  DrawBmg("printer", 200, 80);
  DrawText("Printer Setup", 225, 87, kBlack);
  EtchedLine(204, 104, 450);
  DrawText("My Printer Is", 210, 114, kBlack);
  for (const Choice& choice : {kColour, kBlackAndWhite})
    DrawText(choice.label, choice.label_x, choice.label_y, kBlack);
  DrawChoices(chosen);
  EtchedLine(195, 230, 457);
  PushButton(kOkX, kOkY, 0, "Ok");
  MouseShow();
  const FacingScope faced(M().facing, PrinterFacing(chosen));

  int16_t last_x = 0, last_y = 0;
  for (;;) {
    // With keyboard reach, Up and Down choose as a press on a choice does and Enter is "Ok".
    const std::string key = WaitPressWithReadout(last_x, last_y);
    for (const Choice& choice : {kColour, kBlackAndWhite}) {
      const bool keyed = IsExtended(key, choice.printcolor == kColour.printcolor ? key::kUp : key::kDown);
      if (choice.printcolor != chosen && (key.empty() ? choice.HoldsPointer() : keyed)) {
        chosen = choice.printcolor;
        DrawChoices(chosen);
        M().facing.Highlight(FacingKind::PrinterSetup, ChosenIndex(chosen));
      }
    }
    if (key.empty() ? kOk.HoldsPointer() : IsCharacter(key, static_cast<char>(key::kEnter))) break;
  }

  PressButton(kOkX, kOkY, "Ok");
  MouseHide();
  S().settings.printcolor = chosen;
  WriteSetting(kPrintcolorKey, NumberText(chosen));
  M().screen.CopyPage(1, 0);
  MouseShow();
}

}  // namespace zef
