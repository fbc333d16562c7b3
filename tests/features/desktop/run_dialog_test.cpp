/*
 * Checks the Run window at two levels: InputBox by itself, for typing, the length limit, drawing
 * and the Ok button, and RunDialog as a whole, for what each kind of name leads to. Keys and
 * clicks are queued in an Input first, and the blocking call then takes them one after another
 * until it returns. InputBox leaves its window on the screen, so its last state can be read
 * afterwards, while after RunDialog the page must match the desktop again. The last test runs a
 * program from a copy of the sample disk.
 */
#include "features/desktop/run_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "features/desktop/desktop.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "support/audio_meter.h"
#include "support/drawing_test.h"
#include "widgets/edge_probes.h"
#include "widgets/input_box.h"
#include "widgets/push_button.h"

namespace zef {
namespace {

using test::Area;
using test::EdgeProbes;
using test::Probe;
using test::TextRow;

using Keys = std::vector<std::pair<uint8_t, uint8_t>>;

class RunDialogTest : public DrawingTest {
 protected:
  RunDialogTest() {
    auto& screen = M().screen;
    for (int y = 0; y < kScreenHeight; y += 2) screen.Line(0, y, kScreenWidth - 1, y, 2 + y % 7);
    screen.CopyPage(0, 1);
    desktop = Snapshot(0);
  }

  // Each pair is a character and a scan code. A key that has no character, such as an arrow, is
  // sent with character 0 and told by its scan code.
  static void Press(Input& input, const Keys& keys) {
    for (auto [character, scan] : keys) input.Key(character, scan);
  }

  Page desktop;
};

TEST_F(RunDialogTest, InputBoxTakesPrintableKeysAndEndsOnEnter) {
  // These cases mark the limits of what is taken: 30 and 126 go into the text, while 29 and 127
  // are dropped. Backspace on an empty text does nothing, and Escape and Tab neither end the input
  // nor leave a character.
  const struct {
    Keys keys;
    std::string text;
  } cases[] = {
      {{{'a', 0}, {'b', 0}, {'c', 0}, {13, 0}}, "abc"},
      {{{'a', 0}, {'b', 0}, {8, 0}, {'c', 0}, {13, 0}}, "ac"},
      {{{8, 0}, {8, 0}, {13, 0}}, ""},
      {{{13, 0}}, ""},
      {{{'x', 0}, {27, 0}, {9, 0}, {0, key::kUp}, {0, key::kF1}, {0, key::kDelete}, {127, 0}, {29, 0}, {13, 0}}, "x"},
      {{{30, 0}, {126, 0}, {' ', 0}, {'~', 0}, {13, 0}}, "\x1e~ ~"},
  };
  for (const auto& c : cases) {
    test::AudioMeter meter(tm);
    Input input(tm);
    Press(input, c.keys);
    EXPECT_EQ(InputBox(40, 40, 50, 49, "Run..."), c.text);
    EXPECT_TRUE(input.done());
    EXPECT_EQ(meter.SoundingFrames(), 0u) << c.text;
  }
}

TEST_F(RunDialogTest, TheFiftiethCharacterOnlyBeepsAndBackspaceMakesRoomAgain) {
  test::AudioMeter meter(tm);
  uint64_t full = 0, beeped = 0;
  Input input(tm);
  // This fills the box to its limit of 49, the fourth argument below. The y is dropped with a
  // beep, Backspace then takes the last x away, leaving 48, and z fills the free place.
  input.Type(std::string(49, 'x'))
      .Then([&](Machine&) { full = meter.SoundingFrames(); })
      .Key('y')
      .Idle(2)
      .Then([&](Machine&) { beeped = meter.SoundingFrames(); })
      .Key(8)
      .Key('z')
      .Key(13);
  EXPECT_EQ(InputBox(40, 40, 50, 49, "Run..."), std::string(48, 'x') + "z");
  EXPECT_EQ(full, 0u);
  // 2000 Hz on the speaker for half a clock tick.
  EXPECT_NEAR(static_cast<double>(beeped), 0.5 / kTicksPerSecond * kAudioRate, 60);
  EXPECT_EQ(meter.SoundingFrames(), beeped) << "one beep only";
}

TEST_F(RunDialogTest, InputBoxDrawsItsWindowButtonAndSunkenField) {
  Page box;
  Input input(tm);
  input.Then([&](Machine&) { box = Snapshot(0); }).Type("ab").Key(8).Key(13);
  InputBox(40, 40, 50, 49, "Run...");
  const Page typed = Snapshot(0);

  M().screen.CopyPage(1, 0);
  // The reference is the bare window and button. With x = 40 and a width of 50 characters the
  // right side is 40 + 400 + 12 = 452 and the button starts at 40 + 400 - 35 = 405.
  DrawWindow(40, 40, 452, 100, "Run...");
  PushButton(405, 75, 0, "Ok");
  const Page frame = Snapshot(0);
  const struct {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {44, 60, 8, "outline"},        {444, 60, 8, "outline's top right"}, {44, 72, 8, "outline's bottom left"},
      {45, 72, 15, "white bottom"},  {443, 72, 15, "white bottom to the end"}, {444, 61, 15, "white right side"},
      {444, 72, 15, "white corner"}, {100, 66, 15, "field"}, {45, 61, 15, "field"},
  };
  for (const auto& p : probes) EXPECT_EQ(At(box, p.x, p.y), p.colour) << p.what;
  EXPECT_TRUE(SamePage(box, frame, {{44, 60, 444, 72}})) << "all but the field";

  // After "ab" and Backspace the field shows just "a", drawn from (x + 7, y + 23).
  Page expected = box;
  // The letter alone on white yields its black pixels, which are then laid over the empty box. A
  // remnant of the deleted b would make the two pages differ.
  M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 15);
  DrawText("a", 47, 63, 0);
  const Page letter = Snapshot(0);
  for (size_t i = 0; i < letter.size(); ++i)
    if (letter[i] == 0) expected[i] = 0;
  EXPECT_TRUE(SamePage(typed, expected));
}

TEST_F(RunDialogTest, OkTakesTheTextWithThePressSequenceAndOnlyInsideItsFace) {
  Page held;
  Input input(tm);
  // The clicks at x 406 and 445 fall one column outside the area that answers, 407 to 444, and
  // must be ignored. The press at (407, 77) counts even though the button is released at (10, 10).
  input.Type("hi")
      .Click(406, 80)
      .Click(445, 80)
      .Move(407, 77)
      .Down()
      .Move(10, 10)
      .Then([&](Machine&) { held = Snapshot(0); })
      .Up();
  EXPECT_EQ(InputBox(40, 40, 50, 49, "Run..."), "hi");
  EXPECT_TRUE(input.done());
  EXPECT_EQ(At(held, 407, 77), 8) << "the pressed look lasts until the release, wherever the pointer is";
  EXPECT_EQ(At(Snapshot(0), 407, 77), 15) << "raised again";
}

TEST_F(RunDialogTest, OkAnswersOnItsFaceAndOneColumnOfTheMarginRightOfIt) {
  const int x = 40, y = 40, width = 50;
  // These come to left 405, top 75, right 445 and bottom 98, so ok spans x 407 to 444 and y 77 to
  // 96. The 8 * 2 is the width of the label's two letters.
  const int left = x + 8 * width - 35, top = y + 35, right = left + 8 * 2 + 24, bottom = top + 23;
  const Area ok{left + 2, top + 2, right - 1, bottom - 2};
  for (const Probe& p : EdgeProbes(ok)) {
    Input input(tm);
    // A click on Ok ends the box with "hi". One that misses leaves it open, and the "!" and Enter
    // that follow make it "hi!".
    input.Type("hi").Click(p.x, p.y).Type("!").Key(13);
    EXPECT_EQ(InputBox(x, y, width, 49, "Run..."), ok.Holds(p.x, p.y) ? "hi" : "hi!") << p.where;
  }
}

TEST_F(RunDialogTest, RunDialogActsOnTheNamesExtension) {
  tm.WriteFile("desktop/note.zdi", "[NAME]\r\nNote\r\nWINDOW\r\n1,100,60,400,250,Hello,0,5\r\n[END]\r\n");
  tm.WriteFile("desktop/pics/x.bmg", "1,1,1\r\n");
  tm.WriteFile("system/error.bmg", "1,1\r\n4\r\n");
  const auto window = [](const Page& p) { return At(p, 100, 60) == 15 && At(p, 103, 95) == 5; };
  const auto error_box = [](const Page& p) { return At(p, 217, 150) == 15 && At(p, 226, 171) == 4; };
  const auto text_edit = [](const Page& p) { return At(p, 5, 20) == 15 && At(p, 614, 200) == 0; };
  // A ZDI window closes on the press itself; the error box wants a whole click; TextEdit a key.
  const auto press = [](Input& in) { in.Move(600, 300).Down(); };
  const auto click = [](Input& in) { in.Click(600, 300); };
  const auto key = [](Input& in) { in.Key('q'); };
  // Wildcards find note.zdi, and neither case nor the direction of the slash matters. pics.zdi
  // gives the error box although a directory pics exists, and x.txt opens the editor although the
  // test has written no such file.
  const struct {
    const char* name;
    std::function<bool(const Page&)> shows;  // none when the name opens nothing
    std::function<void(Input&)> close;
  } cases[] = {
      {"desktop\\note.zdi", window, press},
      {"DESKTOP\\NOTE.ZDI", window, press},
      {"desktop\\*.zdi", window, press},
      {"desktop/*.zdi", window, press},
      {"desktop\\none.zdi", error_box, click},
      {"desktop\\pics.zdi", error_box, click},
      {"x.txt", text_edit, key},
      {"NEW.TXT", text_edit, key},
      {"", nullptr, nullptr},
      {"run.bat", nullptr, nullptr},
      {"a.exe b", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Page shown;
    Input input(tm);
    // The idle steps leave time for a window to come up before the picture is taken. For a name
    // that opens nothing RunDialog has returned by then, so shown stays empty.
    input.Type(c.name).Key(13).Idle(12).Then([&](Machine&) { shown = Snapshot(0); });
    if (c.close) c.close(input);
    RunDialog();
    if (c.shows) {
      EXPECT_TRUE(input.done()) << c.name;
      EXPECT_TRUE(c.shows(shown)) << c.name;
    } else {
      EXPECT_TRUE(shown.empty()) << c.name << ": returns at once";
    }
    EXPECT_TRUE(SamePage(Snapshot(0), desktop)) << c.name;
    EXPECT_FALSE(tm.Exists("dir.txt") || tm.Exists("tree.txt")) << c.name;
    M().mouse.SetButton(0, false);
  }
}

TEST_F(RunDialogTest, AProgramNameRunsInTextModeThenTheDesktopIsDrawnAfresh) {
  std::filesystem::copy(ZEF_SAMPLE_DISK, tm.disk, std::filesystem::copy_options::recursive);
  ReadSettings();
  DrawDesktop();
  const Page fresh = Snapshot(0);
  // The program is a shell script whose read keeps it waiting, so its output can be looked at
  // before the queued Enter lets it end.
  tm.WriteFile("zef/hello.exe", "#!/bin/sh\necho ran as $0\nread line\n");
  std::filesystem::permissions(tm.disk / "zef" / "hello.exe", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  for (const char* name : {"hello.exe", "HELLO.EXE"}) {
    // Scribbled on both pages: only a redraw from scratch brings the desktop back.
    M().screen.FilledBox(300, 100, 400, 200, 4);
    M().screen.CopyPage(0, 1);
    std::vector<std::string> rows;
    bool text_mode = false;
    Input input(tm);
    input.Type(name).Key(13).Idle(4).Then([&](Machine& m) {
      text_mode = m.screen.mode() == ScreenMode::Text;
      for (int row = 1; row <= kTextRows; ++row) rows.push_back(TextRow(row));
    });
    input.Key(13);
    RunDialog();
    EXPECT_TRUE(input.done()) << name;
    EXPECT_TRUE(text_mode) << name;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.find("ran as") == 0; }))
        << name << ": the program's output on the text screen";
    EXPECT_EQ(M().screen.mode(), ScreenMode::Graphics) << name;
    EXPECT_EQ(M().dos.CurrentDirectory('C'), "\\ZEF") << name;
    EXPECT_TRUE(SamePage(Snapshot(0), fresh)) << name;
    EXPECT_TRUE(SamePage(Snapshot(1), fresh)) << name;
  }
}

}  // namespace
}  // namespace zef
