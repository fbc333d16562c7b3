/*
 * Draws grey push buttons and runs modal boxes that poll the mouse until a click answers them.
 * PressButton draws the face twice through PushButton, with the wait for the release in between.
 * The boxes hide the pointer while they draw and show it again before they wait.
 */
#include "desktop/buttons.h"

#include "core/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "io/dir_list.h"
#include "platform/machine.h"
#include "sound/wav.h"

namespace zef {

namespace {

constexpr uint16_t kKeyboardControllerCommand = 0x64;
constexpr uint8_t kPulseResetLine = 0xFE;

void WaitPress() {
  int16_t left = 0, right, x, y;
  do MouseStatus(left, right, x, y);
  while (left != -1);
}

}  // namespace

void PushButton(int16_t x, int16_t y, int16_t pressed, std::string_view caption) {
  auto& screen = M().screen;
  const int right = x + 8 * static_cast<int>(caption.size()) + 24;
  const int bottom = y + 23;
  // Swapping the two edge colours makes the face look sunken, and the caption moves one pixel
  // right and down with it.
  const int light = pressed ? 8 : 15;
  const int dark = pressed ? 15 : 8;
  screen.FilledBox(x + 2, y + 2, right - 2, bottom - 2, 7);
  PanelEdges(x, y, right, bottom, light, dark);
  const int shift = pressed ? 1 : 0;
  DrawText(caption, static_cast<int16_t>(x + 12 + shift), static_cast<int16_t>(y + 8 + shift), 0);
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

void AboutBox() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  DrawWindow(50, 50, 500, 250, "About Zef ][");
  DrawText("Zef 2   Version .08 Alpha", 56, 74, 0);
  DrawText("By the Zef 2 Dev Team. Free software: share it!", 56, 94, 0);
  MouseShow();
  // The click that opened the box has to end first, or WaitPress would return at once on the
  // button still held.
  WaitRelease();
  WaitPress();
}

void ConfirmReboot() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  DrawWindow(189, 54, 431, 125, "Confirm Reboot");
  DrawText("Are You Sure You Want", 195, 74, 0);
  DrawText("The Computer?", 195, 84, 0);
  PushButton(195, 94, 0, "Yes");
  PushButton(245, 94, 0, "Cancel");
  MouseShow();
  for (;;) {
    WaitPress();
    // This is the whole button: three characters from x 195 end at 195 + 24 + 24 = 243, and y ends
    // at 94 + 23 = 117.
    if (MouseIn(195, 94, 243, 117) == 1) {
      PressButton(195, 94, "Yes");
      M().ports.Out(kKeyboardControllerCommand, kPulseResetLine);
    }
    if (MouseIn(245, 94, 317, 117) == 1) {
      PressButton(245, 94, "Cancel");
      break;
    }
  }
  M().screen.CopyPage(1, 0);
}

int16_t CheckFile(const std::string& path) {
  // The listing stays in S().dir afterwards, so a caller can take the names found from there.
  ListDir(path);
  if (S().dir.FileCount != 0) return 1;
  MouseHide();
  DrawWindow(217, 150, 440, 220, "ERROR");
  DrawText("File Not Found!", 260, 183, 0);
  std::string picture = "system\\error";
  DrawBmg(picture, 225, 170);
  MouseShow();
  PlayWav(S().settings.defbeep);
  WaitPress();
  WaitRelease();
  return 0;
}

}  // namespace zef
