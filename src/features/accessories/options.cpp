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
#include "widgets/facing_parts.h"
#include "widgets/input_box.h"
#include "widgets/keyboard_reach.h"
#include "widgets/message_boxes.h"
#include "widgets/push_button.h"
#include "widgets/waits.h"

namespace zef {

namespace {

// The page decides which areas answer a press. The Appearence tab is drawn but has no page here.
enum Page : int16_t { kBackgroundPage = 0, kScreenSaverPage = 1 };
// What "Ok" writes back: every kind of setting the dialog changed.
struct PendingChanges {
  // A press sets the flag, not a comparison of values: one step up and one down still writes the
  // blank time.
  bool wallpaper = false, blank_time = false;
};

// A tab's right end: its label's 8 pixels a character and 10 more; it is 15 rows high.
constexpr int TabRight(int x, std::string_view label) { return x + 8 * static_cast<int>(label.size()) + 10; }
constexpr int kTabDepth = 14;
constexpr Rect TabExtent(int16_t x, int16_t y, std::string_view label) {
  return {x, y, static_cast<int16_t>(TabRight(x, label)), static_cast<int16_t>(y + kTabDepth)};
}

constexpr int16_t kWindowX1 = 189, kWindowY1 = 54, kWindowX2 = 463, kWindowY2 = 265;
constexpr int16_t kPageX1 = 194, kPageY1 = 73, kPageX2 = 460, kPageY2 = 238;
constexpr int16_t kTabY = 72;
constexpr int16_t kAppearenceTabX = 369, kScreenSaverTabX = 273, kBackgroundTabX = 193;
constexpr std::string_view kAppearenceLabel = "Appearence", kScreenSaverLabel = "Screen Saver";
constexpr std::string_view kBackgroundLabel = "Background";
constexpr Rect kScreenSaverTabExtent = TabExtent(kScreenSaverTabX, kTabY, kScreenSaverLabel);
constexpr Rect kBackgroundTabExtent = TabExtent(kBackgroundTabX, kTabY, kBackgroundLabel);
// A tab answers only on the other page, below its top edge, where it shows from under the tab of
// the page shown: the Screen Saver tab right of the Background tab's end; the Background tab one
// column right of what shows, so past its own left edge and onto the Screen Saver tab's.
constexpr Rect kScreenSaverTab{kBackgroundTabExtent.x2 + 1, kTabY + 1, kScreenSaverTabExtent.x2, kScreenSaverTabExtent.y2};
constexpr Rect kBackgroundTab{kBackgroundTabX + 1, kTabY + 1, kScreenSaverTabX, kBackgroundTabExtent.y2};

// "Ok" answers on its face and the first row of the margin below it, but not in the margin above,
// along which the etched line runs.
constexpr int16_t kOkX = 369, kOkY = 241;
constexpr Rect kOk = PushButtonExtent(kOkX, kOkY, "Ok").Inset({2, 2, 2, 1});
// "Open..." answers between its side margins, from its top to the first row of the margin below.
constexpr int16_t kOpenX = 210, kOpenY = 163;
constexpr Rect kOpen = PushButtonExtent(kOpenX, kOpenY, "Open...").Inset({2, 0, 2, 1});
constexpr int16_t kPreviewX = 315, kPreviewY = 99;

constexpr int16_t kTextX = 200, kSaverY = 102, kBlankTimeY = 112, kBlankTimeValueX = 300;
// "<" and ">" answer on their whole extents, so where the extents overlap a press takes both.
constexpr int16_t kStepButtonY = 127, kShorterX = 278, kLongerX = 308;
constexpr Rect kShorter = PushButtonExtent(kShorterX, kStepButtonY, "<");
constexpr Rect kLonger = PushButtonExtent(kLongerX, kStepButtonY, ">");
constexpr float kMinute = 60;

// What Tab goes between on each page, with keyboard reach.
constexpr ReachButton kBackgroundButtons[] = {{kOpenX, kOpenY, "Open..."}, {kOkX, kOkY, "Ok"}};
constexpr ReachButton kScreenSaverButtons[] = {
    {kShorterX, kStepButtonY, "<"}, {kLongerX, kStepButtonY, ">"}, {kOkX, kOkY, "Ok"}};

constexpr int16_t kInputX = 217, kInputY = 150, kInputWidth = 24, kInputMaxLength = 23;

void DrawRaised(int16_t x, int16_t y, std::string_view caption) { PushButton(x, y, 0, caption); }

std::string BlankTimeText() { return "Blank Time: " + MinutesText(S().settings.blanktime) + " minute(s)"; }

// A page as the person faces it: its name, its values and what answers a click on it.
FacingLayer OptionsFacing(Page page) {
  const Settings& settings = S().settings;
  if (page == kBackgroundPage)
    return {.kind = FacingKind::Options,
            .title = std::string(kBackgroundLabel),
            .lines = {"Background: " + settings.background},
            .controls = {ButtonFacing(std::string(kScreenSaverLabel), kScreenSaverTab), ButtonFacing("Open...", kOpen),
                         ButtonFacing("Ok", kOk)}};
  return {.kind = FacingKind::Options,
          .title = std::string(kScreenSaverLabel),
          .lines = {"Screen Saver: " + settings.saver, BlankTimeText()},
          .controls = {ButtonFacing(std::string(kBackgroundLabel), kBackgroundTab), ButtonFacing("Shorter (<)", kShorter),
                       ButtonFacing("Longer (>)", kLonger), ButtonFacing("Ok", kOk)}};
}

void ClearPageArea() { M().screen.FilledBox(kPageX1, kPageY1, kPageX2, kPageY2, S().settings.dbox); }

// The tab of the page shown is drawn last, so it lies over its neighbours.
void DrawTabs(Page page) {
  DrawTab(kAppearenceTabX, kTabY, kAppearenceLabel);
  if (page == kBackgroundPage) {
    DrawTab(kScreenSaverTabX, kTabY, kScreenSaverLabel);
    DrawTab(kBackgroundTabX, kTabY, kBackgroundLabel);
  } else {
    DrawTab(kBackgroundTabX, kTabY, kBackgroundLabel);
    DrawTab(kScreenSaverTabX, kTabY, kScreenSaverLabel);
  }
}

// Hides the pointer first so that its picture stays out of the backup, and leaves it hidden;
// DrawBackgroundPage shows it again.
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
  // Takes the dialog off the screen, so the input box opens over the bare desktop.
  M().screen.CopyPage(1, 0);
  M().screen.CopyPage(0, 1);
  MouseShow();

  const std::string name = InputBox(kInputX, kInputY, kInputWidth, kInputMaxLength, "Background File");
  bool accepted = false;
  if (!name.empty() && CheckFile(name) != 0) {
    std::string file = FirstListed(name);
    Channel(file, FileMode::Input).Close();  // it must open
    // Assigned last, because the move gives up the string that the trial open still needs.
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
  M().facing.SetLines(FacingKind::Options, OptionsFacing(kScreenSaverPage).lines);
}

void WriteBack(PendingChanges pending) {
  Settings& settings = S().settings;
  // Page 1 still holds the old wallpaper, so the desktop is drawn anew. DrawDesktop also renews
  // the backup, which is why this precedes the copy in the next branch.
  if (pending.wallpaper) {
    MouseHide();
    DrawDesktop();
    MouseShow();
    // Written after the drawing, since DrawDesktop assigns the setting again from what
    // DrawBmgCorner returns.
    WriteSetting(kBackgroundKey, settings.background);
  }
  if (pending.blank_time) {
    MouseHide();
    WriteSetting(kBlanktimeKey, NumberText(settings.blanktime));
    M().screen.CopyPage(1, 0);
    MouseShow();
  }
  // The button may still be down from "Ok"; waiting keeps the caller from meeting the same press
  // again.
  WaitRelease();
}

}  // namespace

void DrawTab(int16_t x, int16_t y, std::string_view label) {
  const int right = TabRight(x, label), bottom = y + kTabDepth;
  ScreenDevice& screen = M().screen;
  screen.FilledBox(x, y, right, bottom, kLightGray);
  screen.Line(x, y, right, y, kWhite);
  screen.Line(x, y + 1, x, bottom, kWhite);
  screen.Line(right, y + 1, right, bottom, kDarkGray);
  DrawText(label, Int16Sum(x + 3), Int16Sum(y + 2), kBlack);
}

std::string MinutesText(float blanktime) { return NumberText(blanktime / kMinute); }

void OptionsDialog() {
  Page page = kBackgroundPage;
  PendingChanges pending;
  int16_t last_x = 0, last_y = 0;

  OpenWindow();
  DrawBackgroundPage();
  const FacingScope faced(M().facing, OptionsFacing(page));
  // With keyboard reach, Left and Right go to the tab on that side, Tab goes from button to
  // button and Enter presses the one it reached, as a press on it would.
  ButtonFocus focus(kBackgroundButtons);
  for (;;) {
    const std::string key = WaitPressWithReadout(last_x, last_y);
    M().keyboard.Inkey();
    int16_t left, right, x, y;
    MouseStatus(left, right, x, y);
    if (focus.Move(key)) continue;
    const bool enter = IsCharacter(key, static_cast<char>(key::kEnter));
    const auto chose = [&](const Rect& area, std::string_view caption) {
      return key.empty() ? area.HoldsPointer() : enter && focus.Holds(caption);
    };

    if (page != kScreenSaverPage && (key.empty() ? kScreenSaverTab.HoldsPointer() : IsExtended(key, key::kRight))) {
      page = kScreenSaverPage;
      ShowScreenSaverPage();
      M().facing.Update(OptionsFacing(page));
      focus.SetButtons(kScreenSaverButtons);
    }
    if (page != kBackgroundPage && (key.empty() ? kBackgroundTab.HoldsPointer() : IsExtended(key, key::kLeft))) {
      page = kBackgroundPage;
      MouseHide();
      ClearPageArea();
      DrawBackgroundPage();
      M().facing.Update(OptionsFacing(page));
      focus.SetButtons(kBackgroundButtons);
      continue;
    }
    if (chose(kOk, "Ok")) {
      PressButton(kOkX, kOkY, "Ok");
      MouseHide();
      M().screen.CopyPage(1, 0);
      MouseShow();
      break;
    }
    if (page == kBackgroundPage && chose(kOpen, "Open...")) {
      if (ChooseWallpaper()) pending.wallpaper = true;
      OpenWindow();
      DrawBackgroundPage();
      M().facing.Update(OptionsFacing(page));
      focus.Show();
      continue;
    }
    if (page == kScreenSaverPage && chose(kShorter, "<")) {
      ChangeBlankTime(kShorterX, "<", -kMinute);
      pending.blank_time = true;
      focus.Show();
    }
    if (page == kScreenSaverPage && chose(kLonger, ">")) {
      ChangeBlankTime(kLongerX, ">", kMinute);
      pending.blank_time = true;
      focus.Show();
    }
  }
  WriteBack(pending);
}

}  // namespace zef
