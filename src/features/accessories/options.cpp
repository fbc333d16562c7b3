#include "features/accessories/options.h"

#include "base/channel.h"
#include "base/dir_list.h"
#include "base/numbers.h"
#include "base/rect.h"
#include "base/settings.h"
#include "base/shell_state.h"
#include "features/desktop/desktop.h"
#include "gfx/bmg.h"
#include "gfx/chrome.h"
#include "gfx/frames.h"
#include "gfx/page_backup.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "widgets/input_box.h"
#include "widgets/message_boxes.h"
#include "widgets/push_button.h"
#include "widgets/waits.h"

namespace zef {

namespace {

enum Page : int16_t { kBackgroundPage = 0, kScreenSaverPage = 1 };
// What "Ok" writes back: every kind of setting the dialog changed.
struct PendingChanges {
  bool wallpaper = false, blank_time = false;
};

constexpr int16_t kWindowX1 = 189, kWindowY1 = 54, kWindowX2 = 463, kWindowY2 = 265;
constexpr int16_t kPageX1 = 194, kPageY1 = 73, kPageX2 = 460, kPageY2 = 238;
constexpr int16_t kTabY = 72;
constexpr int16_t kAppearenceTabX = 369, kScreenSaverTabX = 273, kBackgroundTabX = 193;
constexpr Rect kScreenSaverTab{284, 73, 379, 86}, kBackgroundTab{194, 73, 273, 86};

constexpr int16_t kOkX = 369, kOkY = 241;
constexpr Rect kOk{371, 243, 407, 263};
constexpr int16_t kOpenX = 210, kOpenY = 163;
constexpr Rect kOpen{212, 163, 288, 185};
constexpr int16_t kPreviewX = 315, kPreviewY = 99;

constexpr int16_t kTextX = 200, kSaverY = 102, kBlankTimeY = 112, kBlankTimeValueX = 300;
constexpr int16_t kStepButtonY = 127, kShorterX = 278, kLongerX = 308;
constexpr Rect kShorter{278, 127, 310, 150}, kLonger{308, 127, 340, 150};
constexpr float kMinute = 60;

constexpr int16_t kInputX = 217, kInputY = 150, kInputWidth = 24, kInputMaxLength = 23;

void DrawRaised(int16_t x, int16_t y, std::string_view caption) { PushButton(x, y, 0, caption); }

std::string BlankTimeText() { return "Blank Time: " + MinutesText(S().settings.blanktime) + " minute(s)"; }

void ClearPageArea() { M().screen.FilledBox(kPageX1, kPageY1, kPageX2, kPageY2, S().settings.dbox); }

// The tab of the page shown is drawn last, so it lies over its neighbours.
void DrawTabs(Page page) {
  DrawTab(kAppearenceTabX, kTabY, "Appearence");
  if (page == kBackgroundPage) {
    DrawTab(kScreenSaverTabX, kTabY, "Screen Saver");
    DrawTab(kBackgroundTabX, kTabY, "Background");
  } else {
    DrawTab(kBackgroundTabX, kTabY, "Background");
    DrawTab(kScreenSaverTabX, kTabY, "Screen Saver");
  }
}

void OpenWindow() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  DrawWindow(kWindowX1, kWindowY1, kWindowX2, kWindowY2, "Options");
}

void DrawBackgroundPage() {
  DrawTabs(kBackgroundPage);
  EtchedLine(195, 240, 457);
  DrawRaised(kOpenX, kOpenY, "Open...");
  DrawRaised(kOkX, kOkY, "Ok");
  // The preview gives the setting itself its ".bmg", so that is what "Ok" writes back.
  S().settings.background = DrawBmg(S().settings.background, kPreviewX, kPreviewY);
  ScreenDevice& screen = M().screen;
  screen.Line(314, 99, 335, 99, kWhite);
  screen.Line(314, 99, 314, 119, kWhite);
  screen.Line(315, 119, 335, 119, kDarkGray);
  screen.Line(335, 99, 335, 119, kDarkGray);
  MouseShow();
}

void ShowScreenSaverPage() {
  MouseHide();
  ClearPageArea();
  DrawTabs(kScreenSaverPage);
  DrawText("Screen Saver: " + S().settings.saver, kTextX, kSaverY, kBlack);
  DrawText(BlankTimeText(), kTextX, kBlankTimeY, kBlack);
  MouseShow();
  DrawRaised(kShorterX, kStepButtonY, "<");
  DrawRaised(kLongerX, kStepButtonY, ">");
}

// Whether a new wallpaper was accepted. The dialog is gone from the screen afterwards either way.
bool ChooseWallpaper() {
  PressButton(kOpenX, kOpenY, "Open...");
  MouseHide();
  M().screen.CopyPage(1, 0);
  M().screen.CopyPage(0, 1);
  MouseShow();

  const std::string name = InputBox(kInputX, kInputY, kInputWidth, kInputMaxLength, "Background File");
  bool accepted = false;
  if (!name.empty() && CheckFile(name) != 0) {
    std::string file = FirstListed(name);
    Channel(file, FileMode::Input).Close();  // it must open
    S().settings.background = std::move(file);
    accepted = true;
  }
  RestoreDesktop();
  return accepted;
}

void ChangeBlankTime(int16_t x, std::string_view caption, float step) {
  int16_t left, right, px, py;
  MouseStatus(left, right, px, py);
  PressButton(x, kStepButtonY, caption);
  MouseHide();

  float& blanktime = S().settings.blanktime;
  blanktime += step;
  if (step < 0 && blanktime < 0) blanktime = 0;

  // One character wider than the text, so a value that got shorter leaves nothing behind.
  const std::string cleared = MinutesText(blanktime) + " minute(s) ";
  M().screen.FilledBox(kBlankTimeValueX, kBlankTimeY, kBlankTimeValueX + 8 * static_cast<int>(cleared.size()), 120,
                       S().settings.dbox);
  DrawText(BlankTimeText(), kTextX, kBlankTimeY, kBlack);
  MouseShow();
}

void WriteBack(PendingChanges pending) {
  Settings& settings = S().settings;
  if (pending.wallpaper) {
    MouseHide();
    DrawDesktop();
    MouseShow();
    WriteSetting(kBackgroundKey, settings.background);
  }
  if (pending.blank_time) {
    MouseHide();
    WriteSetting(kBlanktimeKey, NumberText(settings.blanktime));
    M().screen.CopyPage(1, 0);
    MouseShow();
  }
  WaitRelease();
}

}  // namespace

void DrawTab(int16_t x, int16_t y, std::string_view label) {
  const int right = x + 8 * static_cast<int>(label.size()) + 10;
  ScreenDevice& screen = M().screen;
  screen.FilledBox(x, y, right, y + 14, kLightGray);
  screen.Line(x, y, right, y, kWhite);
  screen.Line(x, y + 1, x, y + 14, kWhite);
  screen.Line(right, y + 1, right, y + 14, kDarkGray);
  DrawText(label, Int16Sum(x + 3), Int16Sum(y + 2), kBlack);
}

std::string MinutesText(float blanktime) { return NumberText(blanktime / kMinute); }

void OptionsDialog() {
  Page page = kBackgroundPage;
  PendingChanges pending;
  int16_t last_x = 0, last_y = 0;

  OpenWindow();
  DrawBackgroundPage();
  for (;;) {
    WaitPressWithReadout(last_x, last_y);
    M().keyboard.Inkey();
    int16_t left, right, x, y;
    MouseStatus(left, right, x, y);

    if (page != kScreenSaverPage && kScreenSaverTab.HoldsPointer()) {
      page = kScreenSaverPage;
      ShowScreenSaverPage();
    }
    if (page != kBackgroundPage && kBackgroundTab.HoldsPointer()) {
      page = kBackgroundPage;
      MouseHide();
      ClearPageArea();
      DrawBackgroundPage();
      continue;
    }
    if (kOk.HoldsPointer()) {
      PressButton(kOkX, kOkY, "Ok");
      MouseHide();
      M().screen.CopyPage(1, 0);
      MouseShow();
      break;
    }
    if (page == kBackgroundPage && kOpen.HoldsPointer()) {
      if (ChooseWallpaper()) pending.wallpaper = true;
      OpenWindow();
      DrawBackgroundPage();
      continue;
    }
    if (page == kScreenSaverPage && kShorter.HoldsPointer()) {
      ChangeBlankTime(kShorterX, "<", -kMinute);
      pending.blank_time = true;
    }
    if (page == kScreenSaverPage && kLonger.HoldsPointer()) {
      ChangeBlankTime(kLongerX, ">", kMinute);
      pending.blank_time = true;
    }
  }
  WriteBack(pending);
}

}  // namespace zef
