/*
 * Runs a modal window in which one of two printer kinds is picked and then stored in the live
 * settings and the settings file. Two constant records drive both the drawing and the pointer
 * test, so a choice is moved by changing its record alone. PrinterSetup keeps the screen on page 1
 * while the window is up and copies it back at the end, so nothing in between may draw on that
 * page.
 */
#include "accessories/printer_setup.h"

#include <string_view>

#include "accessories/options.h"
#include "core/settings.h"
#include "core/shell_state.h"
#include "desktop/buttons.h"
#include "desktop/menus.h"
#include "gfx/bmg.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "io/items.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace zef {

namespace {

// Each choice is a button and its label on one row; a press on either chooses.
struct Choice {
  int16_t button_x, button_y;
  std::string_view label;
  int16_t label_x, label_y;
  // The value of settings.printcolor that this choice stands for.
  int16_t printcolor;

  bool HoldsPointer() const {
    // Labels are 8 pixels a character: "Color" at 248 ends at 248 + 40 - 1 = 287, so its press
    // area spans columns 230 to 287 and rows 128 to 140.
    const int right = label_x + 8 * static_cast<int>(label.size()) - 1;
    return MouseIn(button_x, button_y, static_cast<int16_t>(right), ToInt16(button_y + 12)) == 1;
  }
};

constexpr Choice kColour{230, 128, "Color", 248, 131, 1};
constexpr Choice kBlackAndWhite{230, 146, "Black and White", 248, 149, 0};

constexpr int16_t kOkX = 369, kOkY = 231;
// The press area of Ok, starting 2 pixels in from the corner at which the button is drawn; move
// both together.
constexpr int16_t kOkX1 = 371, kOkY1 = 233, kOkX2 = 407, kOkY2 = 253;

// The option button's edges over its white face, in the order they are drawn; a stroke whose ends
// are one point is a single pixel.
struct Stroke {
  int x1, y1, x2, y2, colour;
};
constexpr Stroke kRing[] = {
    {4, 0, 7, 0, 8},     {3, 1, 8, 1, 0},     {9, 1, 9, 1, 8},     {10, 2, 10, 3, 8},   {10, 4, 10, 8, 15},
    {11, 4, 11, 8, 8},   {8, 11, 11, 7, 8},   {8, 11, 4, 11, 8},   {3, 10, 2, 10, 8},   {1, 9, 1, 9, 8},
    {2, 9, 2, 9, 0},     {3, 2, 3, 2, 8},     {2, 3, 2, 3, 8},     {11, 9, 11, 10, 15}, {8, 10, 4, 10, 15},
    {8, 12, 4, 12, 15},  {9, 11, 10, 11, 15}, {10, 10, 10, 10, 7}, {12, 4, 12, 8, 15},  {9, 2, 9, 2, 0},
    {2, 1, 2, 1, 8},     {1, 2, 1, 2, 8},     {2, 2, 2, 2, 0},     {0, 4, 0, 7, 8},     {1, 3, 1, 8, 0},
};
// The rounded dot of a chosen button, around its black square.
constexpr Stroke kDot[] = {{5, 3, 7, 3, 8}, {5, 9, 7, 9, 8}, {3, 5, 3, 7, 8}, {9, 5, 9, 7, 8}};

// Draws both buttons again, since a change of choice must also take the dot out of the other one.
void DrawChoices(int16_t printcolor) {
  for (const Choice& choice : {kColour, kBlackAndWhite})
    OptionButton(choice.button_x, choice.button_y, choice.printcolor == printcolor ? 1 : 0);
}

}  // namespace

void PrinterSetup() {
  // Any stored value but 0 counts as colour. Reducing it to 1 lets it be compared with the
  // printcolor of a choice.
  int16_t chosen = S().settings.printcolor != 0 ? 1 : 0;

  M().screen.CopyPage(0, 1);
  MouseHide();
  DrawWindow(189, 54, 463, 255, "Printer");
  DrawBmg("printer", 200, 80);
  DrawText("Printer Setup", int16_t{225}, 87, 0);
  EtchedLine(204, 104, 450);
  DrawText("My Printer Is", int16_t{210}, 114, 0);
  for (const Choice& choice : {kColour, kBlackAndWhite})
    DrawText(choice.label, int16_t{choice.label_x}, choice.label_y, 0);
  DrawChoices(chosen);
  EtchedLine(195, 230, 457);
  PushButton(kOkX, kOkY, 0, "Ok");
  MouseShow();

  int16_t last_x = 0, last_y = 0;
  for (;;) {
    WaitPressWithReadout(last_x, last_y);
    for (const Choice& choice : {kColour, kBlackAndWhite}) {
      // A press on the current choice redraws nothing. The loop goes on after a match, but the two
      // areas share no row (128 to 140 and 146 to 158), so one press cannot choose twice.
      if (choice.printcolor != chosen && choice.HoldsPointer()) {
        chosen = choice.printcolor;
        DrawChoices(chosen);
      }
    }
    // Ok is the one way out of the loop.
    if (MouseIn(kOkX1, kOkY1, kOkX2, kOkY2) == 1) break;
  }

  PressButton(kOkX, kOkY, "Ok");
  MouseHide();
  S().settings.printcolor = chosen;
  WriteSetting("Printcolor=", NumberText(chosen));
  M().screen.CopyPage(1, 0);
  MouseShow();
}

void OptionButton(int16_t x, int16_t y, int16_t chosen) {
  ScreenDevice& screen = M().screen;
  MouseHide();
  // The white face covers offsets 2 to 9 and the dot lies within 3 to 9, so drawing with chosen 0
  // wipes an earlier dot.
  screen.FilledBox(x + 2, y + 2, x + 9, y + 9, 15);
  for (const Stroke& s : kRing) screen.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, s.colour);
  if (chosen != 0) {
    screen.FilledBox(x + 4, y + 4, x + 8, y + 8, 0);
    for (const Stroke& s : kDot) screen.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, s.colour);
  }
  MouseShow();
}

}  // namespace zef
