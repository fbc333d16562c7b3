/*
 * Shows an about text, a reboot question and a file-not-found error. Each box is drawn with the
 * pointer hidden and described by a FacingLayer, which a FacingScope holds until the function
 * returns. The about box and the question first copy page 0 to page 1, but only the question
 * copies it back; the other two return with their window still drawn.
 */
#include "widgets/message_boxes.h"

#include "base/dir_list.h"
#include "base/rect.h"
#include "base/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "sound/wav.h"
#include "widgets/facing_parts.h"
#include "widgets/keyboard_reach.h"
#include "widgets/push_button.h"
#include "widgets/waits.h"

namespace zef {

namespace {

constexpr uint16_t kKeyboardControllerCommand = 0x64;
constexpr uint8_t kPulseResetLine = 0xFE;

// The reboot question's buttons answer anywhere in their extents, margins included.
constexpr int16_t kAnswerY = 94, kYesX = 195, kCancelX = 245;
// The answering areas come from the same coordinates as the drawn buttons, so both move together.
constexpr Rect kYes = PushButtonExtent(kYesX, kAnswerY, "Yes");
constexpr Rect kCancel = PushButtonExtent(kCancelX, kAnswerY, "Cancel");
constexpr ReachButton kAnswers[] = {{kYesX, kAnswerY, "Yes"}, {kCancelX, kAnswerY, "Cancel"}};

}  // namespace

void AboutBox() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  FacingLayer faced{.kind = FacingKind::MessageBox,
                    .title = "About Zef ][",
                    .lines = {"Zef 2   Version .08 Alpha", "By the Zef 2 Dev Team. Free software: share it!"}};
  DrawWindow(50, 50, 500, 250, faced.title);
  DrawText(faced.lines[0], 56, 74, kBlack);
  DrawText(faced.lines[1], 56, 94, kBlack);
  MouseShow();
  // The layer is moved away last, because the drawing above still reads its title and lines.
  const FacingScope shown(M().facing, std::move(faced));
  WaitRelease();
  WaitPressOrKey();
}

void ConfirmReboot() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  FacingLayer faced{.kind = FacingKind::MessageBox,
                    .title = "Confirm Reboot",
                    .lines = {"Are You Sure You Want", "The Computer?"},
                    .controls = {ButtonFacing("Yes", kYes), ButtonFacing("Cancel", kCancel)}};
  DrawWindow(189, 54, 431, 125, faced.title);
  DrawText(faced.lines[0], 195, 74, kBlack);
  DrawText(faced.lines[1], 195, 84, kBlack);
  PushButton(kYesX, kAnswerY, 0, "Yes");
  PushButton(kCancelX, kAnswerY, 0, "Cancel");
  MouseShow();
  const FacingScope shown(M().facing, std::move(faced));
  ButtonFocus focus(kAnswers);
  for (;;) {
    // With keyboard reach, Tab goes from button to button, Enter presses and Escape cancels.
    const std::string key = WaitPressOrKey();
    // A Tab key only moves the frame and must not reach the tests below.
    if (focus.Move(key)) continue;
    const bool enter = IsCharacter(key, static_cast<char>(key::kEnter));
    const bool escape = IsCharacter(key, static_cast<char>(key::kEscape));
    // An empty key means a mouse press, so the pointer decides; otherwise Enter needs the focused
    // button, and with none focused it does nothing.
    if (key.empty() ? kYes.HoldsPointer() : enter && focus.Holds("Yes")) {
      PressButton(kYesX, kAnswerY, "Yes");
      // The pressed button was drawn over its frame.
      focus.Show();
      // Command FEh has the keyboard controller pulse the processor's reset line. There is no
      // break, so if the call returns, the loop goes on.
      M().ports.Out(kKeyboardControllerCommand, kPulseResetLine);
    }
    if (key.empty() ? kCancel.HoldsPointer() : escape || (enter && focus.Holds("Cancel"))) {
      PressButton(kCancelX, kAnswerY, "Cancel");
      break;
    }
  }
  M().screen.CopyPage(1, 0);
}

int16_t CheckFile(const std::string& path) {
  // The count comes back through the shared S().dir, so callers cannot count on an earlier listing
  // there.
  ListDir(path);
  if (S().dir.FileCount != 0) return 1;
  MouseHide();
  FacingLayer faced{.kind = FacingKind::MessageBox, .title = "ERROR", .lines = {"File Not Found!"}};
  DrawWindow(217, 150, 440, 220, faced.title);
  DrawText(faced.lines[0], 260, 183, kBlack);
  DrawBmg("system\\error", 225, 170);
  MouseShow();
  const FacingScope shown(M().facing, std::move(faced));
  // PlayWav returns when the sound has ended, so the box is drawn before it and keys are waited
  // for after it.
  PlayWav(S().settings.defbeep);
  WaitPressOrKey();
  WaitRelease();
  return 0;
}

}  // namespace zef
