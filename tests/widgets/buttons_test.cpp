/*
 * Checks the push button, the reboot question, the About box and the file lookup by their pixels,
 * mouse handling and side effects. The boxes block until they are answered, so a test first queues
 * mouse steps in an Input, then calls the box, and finally asks done() whether the steps were used
 * up. Expected pictures are drawn on page 0 with the same drawing calls and compared with
 * snapshots taken while the box was open. Page 1 serves the reboot and About boxes as the store
 * for the screen beneath them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "support/audio_meter.h"
#include "support/drawing_test.h"
#include "widgets/edge_probes.h"
#include "widgets/message_boxes.h"
#include "widgets/push_button.h"

namespace zef {
namespace {

using test::Area;
using test::EdgeProbes;
using test::Probe;

// Differs from the colours looked for in a button, 0, 7, 8 and 15, so a margin pixel that was
// painted over shows up.
constexpr int kBackground = 5;

class ButtonsTest : public DrawingTest {
 protected:
  ButtonsTest() {
    M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
  }
};

// Collects the coordinates of the black pixels, both corners included, so a caption can be
// compared as a shape and shifted as a whole.
std::set<std::pair<int, int>> BlackPixels(const Page& page, int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> black;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(page, x, y) == 0) black.insert({x, y});
  return black;
}

TEST_F(ButtonsTest, ButtonEdgesAndCaptionFollowItsState) {
  const std::string captions[] = {"Ok", "Yes", "Cancel"};
  for (const std::string& caption : captions) {
    for (int16_t pressed : {int16_t{0}, int16_t{1}}) {
      M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
      const int x = 100, y = 50;
      // The width is 8 pixels a letter plus 24, and r and b are the last column and row. For "Ok"
      // at 100, 50 that gives r = 100 + 16 + 24 = 140 and b = 73.
      const int r = x + 8 * static_cast<int>(caption.size()) + 24, b = y + 23;
      PushButton(x, y, pressed, caption);
      const Page p = Snapshot(0);
      // Pressing swaps the two edge colours; the face stays 7 in both states.
      const int light = pressed ? 8 : 15, dark = pressed ? 15 : 8;
      const std::string what = caption + (pressed ? " pressed" : " raised");
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(At(p, x + i, y + 10), kBackground) << what << ": left margin";
        EXPECT_EQ(At(p, r - i, y + 10), kBackground) << what << ": right margin";
        EXPECT_EQ(At(p, x + 10, y + i), kBackground) << what << ": top margin";
        EXPECT_EQ(At(p, x + 10, b - i), kBackground) << what << ": bottom margin";
        EXPECT_EQ(At(p, x + 6, y + 2 + i), light) << what << ": top edge, two rows";
        EXPECT_EQ(At(p, x + 2 + i, y + 12), light) << what << ": left edge, two columns";
        EXPECT_EQ(At(p, r - 2 - i, y + 12), dark) << what << ": right edge, two columns";
      }
      EXPECT_EQ(At(p, x + 6, y + 4), 7) << what << ": face";
      EXPECT_EQ(At(p, x + 6, b - 2), dark) << what << ": bottom edge";
      EXPECT_EQ(At(p, x + 6, b - 3), 7) << what << ": bottom edge is one row";
      EXPECT_EQ(At(p, r - 2, y + 2), dark) << what << ": the right edge covers the top edge's end";
    }
  }
}

TEST_F(ButtonsTest, PressingMovesTheCaptionOneRightAndOneDownAndRaisingRestoresTheLook) {
  PushButton(100, 50, 0, "Cancel");
  const Page raised = Snapshot(0);
  PushButton(100, 50, 1, "Cancel");
  const Page pressed = Snapshot(0);
  std::set<std::pair<int, int>> moved;
  // The area lies inside the button's edges on the left, top and bottom. On the right it runs past
  // r = 172 into the background, which is not black and adds nothing.
  for (auto [x, y] : BlackPixels(raised, 104, 54, 190, 70)) moved.insert({x + 1, y + 1});
  // Without a caption both sets would be empty and the comparison below would hold for nothing.
  EXPECT_FALSE(moved.empty());
  EXPECT_EQ(BlackPixels(pressed, 104, 54, 190, 70), moved);
  PushButton(100, 50, 0, "Cancel");
  EXPECT_TRUE(SamePage(Snapshot(0), raised));
}

class ConfirmRebootTest : public ButtonsTest {
 protected:
  ConfirmRebootTest() {
    // Stands in for the keyboard controller: records the command and whether the left button
    // was still down, and leaves the machine running.
    M().ports.Register(
        0x64, nullptr, [this](uint16_t, uint8_t value) { commands.push_back({value, M().mouse.buttons() & 1}); });
  }
  std::vector<std::pair<uint8_t, int>> commands;
};

TEST_F(ConfirmRebootTest, OnlyYesResetsAndOnlyCancelCloses) {
  // The button "Yes" covers x 195 to 243 and "Cancel" 245 to 317, so 244 is the gap between them
  // and 318 the first column beyond. The place where the button goes down decides, not where it is
  // released, but a press begun outside still answers once it slides onto "Cancel".
  const struct {
    const char* name;
    std::function<void(Input&)> steps;
    size_t resets;
  } cases[] = {
      {"cancel", [](Input& in) { in.Click(260, 100); }, 0},
      {"cancel released over yes", [](Input& in) { in.Move(260, 100).Down().Move(200, 100).Up(); }, 0},
      {"a press outside both does nothing",
       [](Input& in) { in.Click(400, 100).Click(244, 100).Click(318, 100).Click(260, 100); }, 0},
      {"sliding onto cancel with the button held", [](Input& in) { in.Move(400, 100).Down().Move(260, 100).Up(); }, 0},
      {"yes, on a machine that keeps running", [](Input& in) { in.Click(200, 100).Click(260, 100); }, 1},
      // The machine kept running, so the test of "Cancel" that follows finds the pointer on it.
      {"yes released over cancel", [](Input& in) { in.Move(243, 117).Down().Move(260, 100).Up(); }, 1},
  };
  for (const auto& c : cases) {
    commands.clear();
    const Page before = Snapshot(0);
    // The steps are queued before the call because ConfirmReboot returns only once the box is
    // closed.
    Input input(tm);
    c.steps(input);
    ConfirmReboot();
    EXPECT_TRUE(input.done()) << c.name;
    ASSERT_EQ(commands.size(), c.resets) << c.name;
    for (auto [value, left] : commands) {
      // 0xFE is the keyboard controller's command to pulse the reset line of the processor.
      EXPECT_EQ(value, 0xFE) << c.name;
      EXPECT_EQ(left, 0) << c.name << ": the command follows the release";
    }
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << c.name;
  }
}

TEST_F(ConfirmRebootTest, EachAnswerTakesItsWholeExtentMarginsIncluded) {
  const int top = 94, bottom = top + 23;
  // The same width rule as for the drawn button: "Yes" ends at 195 + 24 + 24 = 243 and "Cancel" at
  // 245 + 48 + 24 = 317, with rows 94 to 117.
  const Area yes{195, top, 195 + 8 * 3 + 24, bottom}, cancel{245, top, 245 + 8 * 6 + 24, bottom};
  const struct {
    const char* name;
    Area area;
  } answers[] = {{"Yes", yes}, {"Cancel", cancel}};
  for (const auto& answer : answers) {
    for (const Probe& p : EdgeProbes(answer.area)) {
      const std::string what = std::string(answer.name) + ", " + p.where;
      commands.clear();
      Input input(tm);
      input.Click(p.x, p.y);
      // Anything but "Cancel" leaves the box open for a press that closes it.
      if (!cancel.Holds(p.x, p.y)) input.Click((cancel.x1 + cancel.x2) / 2, (top + bottom) / 2);
      ConfirmReboot();
      EXPECT_TRUE(input.done()) << what;
      EXPECT_EQ(commands.size(), yes.Holds(p.x, p.y) ? 1u : 0u) << what;
    }
  }
}

TEST_F(ConfirmRebootTest, DrawsTheQuestionAndHoldsThePressedLookUntilTheRelease) {
  const Page before = Snapshot(0);
  Page box, held, released;
  Input input(tm);
  // The snapshots are taken from inside the queue, while the box is open. The pointer leaves for
  // 400, 300 before `held` is taken, so the pressed look must not depend on the pointer staying on
  // the button.
  input.Then([&](Machine&) { box = Snapshot(0); })
      .Move(200, 100)
      .Down()
      .Move(400, 300)
      .Then([&](Machine&) { held = Snapshot(0); })
      .Up()
      .Then([&](Machine&) { released = Snapshot(0); })
      .Click(260, 100);
  ConfirmReboot();

  EXPECT_TRUE(SamePage(Snapshot(1), before)) << "page 1 keeps the screen under the box";
  // The box has been removed by now, so it is drawn again over the same background for the
  // comparison.
  DrawWindow(189, 54, 431, 125, "Confirm Reboot");
  DrawText("Are You Sure You Want", 195, 74, 0);
  DrawText("The Computer?", 195, 84, 0);
  PushButton(195, 94, 0, "Yes");
  PushButton(245, 94, 0, "Cancel");
  EXPECT_TRUE(SamePage(box, Snapshot(0)));
  EXPECT_TRUE(SamePage(released, Snapshot(0)));
  PushButton(195, 94, 1, "Yes");
  EXPECT_TRUE(SamePage(held, Snapshot(0)));
}

TEST_F(ButtonsTest, AboutBoxIgnoresTheMenusReleaseAndReturnsOnTheNextPress) {
  const Page before = Snapshot(0);
  Page box;
  Input input(tm);
  // ApplyAll puts the button down before the box opens, as it is when a menu entry has just been
  // chosen.
  input.Move(300, 300).Down().ApplyAll();
  // The release must leave the box open, which the snapshot taken after it shows; the second press
  // is what closes it.
  input.Idle(2).Up().Idle(2).Then([&](Machine&) { box = Snapshot(0); }).Down();
  AboutBox();
  EXPECT_TRUE(input.done());
  EXPECT_EQ(M().mouse.buttons() & 1, 1) << "the press is not waited out";
  EXPECT_TRUE(SamePage(Snapshot(1), before));
  // Brings the saved screen back to page 0, so the expected window is drawn on the background the
  // box had.
  M().screen.CopyPage(1, 0);
  DrawWindow(50, 50, 500, 250, "About Zef ][");
  DrawText("Zef 2   Version .08 Alpha", 56, 74, 0);
  const Page frame = Snapshot(0);
  // Rows 94 to 101 are left out of the comparison, and the next check asks just that something
  // black is written there.
  EXPECT_TRUE(SamePage(box, frame, {{0, 94, kScreenWidth - 1, 101}})) << "all but the notice line";
  EXPECT_FALSE(BlackPixels(box, 56, 94, 499, 101).empty()) << "the maker's notice";
}

class CheckFileTest : public ButtonsTest {
 protected:
  CheckFileTest() {
    // A picture of 2 x 1 pixels, small enough for the last test to name the colour of a single
    // pixel.
    tm.WriteFile("system/error.bmg", "2,1\r\n4,12\r\n");
    tm.WriteFile("desktop/note.zdi", "[END]\r\n");
    tm.WriteFile("desktop/two.zdi", "[END]\r\n");
    tm.WriteFile("desktop/pics/x.bmg", "1,1,1\r\n");
    tm.WriteFile("beep.wav", test::SquareWav(1000));
    test::InstallSoundCard(tm);
    S().settings.defbeep = "beep.wav";
  }
};

TEST_F(CheckFileTest, AMatchReturnsOneAndDrawsNothing) {
  // Covers an exact name, another letter case, and both wildcards.
  const std::string paths[] = {"desktop\\note.zdi", "DESKTOP\\NOTE.ZDI", "desktop\\*.zdi", "desktop\\?ote.*"};
  for (const std::string& path : paths) {
    test::AudioMeter meter(tm);
    const Page before = Snapshot(0);
    EXPECT_EQ(CheckFile(path), 1) << path;
    EXPECT_EQ(meter.SoundingFrames(), 0u) << path;
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << path;
    // The lookup must not leave a listing file on the disk.
    EXPECT_FALSE(tm.Exists("dir.txt") || tm.Exists("tree.txt")) << path;
  }
}

TEST_F(CheckFileTest, NoMatchShowsTheBoxAndReturnsZeroAfterAFullClick) {
  // The second path exists but is a folder, and the third has no such folder; both count as not
  // found.
  const std::string paths[] = {"desktop\\none.zdi", "desktop\\pics", "nowhere\\*.zdi"};
  for (const std::string& path : paths) {
    // The box stays on the screen after the call, so the background is painted afresh for each
    // path.
    M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
    test::AudioMeter meter(tm);
    Input input(tm);
    input.Idle(2).Move(10, 10).Down().Idle(2).Up();
    EXPECT_EQ(CheckFile(path), 0) << path;
    EXPECT_GT(meter.SoundingFrames(), 0u) << path << ": the default beep, with sounds off";
    EXPECT_TRUE(input.done()) << path << ": returns only after the release";
    const Page shown = Snapshot(0);

    M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
    DrawWindow(217, 150, 440, 220, "ERROR");
    DrawText("File Not Found!", 260, 183, 0);
    DrawBmg("system\\error", 225, 170);
    EXPECT_TRUE(SamePage(shown, Snapshot(0))) << path << ": the box stays for the caller to remove";
    // The first value of the picture, 4, lands one pixel right of and below the given 225, 170.
    // This fixed colour also shows that the picture was really drawn, which two equally blank
    // pages would not.
    EXPECT_EQ(At(shown, 226, 171), 4);
  }
}

}  // namespace
}  // namespace zef
