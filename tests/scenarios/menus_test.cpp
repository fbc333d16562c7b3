// Whole runs of the program on the sample disk, worked through the menus as a person does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"
#include "support/page_compare.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

// The clock and the pointer readout change by themselves; everything else stands still.
constexpr Area kClock{495, 0, 590, 11};
constexpr Area kReadout{527, 40, 633, 50};
constexpr int kSelect = 1;  // selectc of the sample disk

// GoogleTest makes a new fixture for each test, so each gets its own folder and its own copy of
// the sample disk, and may change settings without touching another test's. Runs within one test
// share both, and a later run writes over the script and the shots of the same name.
class MenuScenario : public ::testing::Test {
 protected:
  MenuScenario() : disk(CopySampleDisk(dir / "disk")) {}

  // A headless run that starts with a shot of the desktop as desk.png.
  Finished Run(const std::string& script, std::vector<std::string> more = {}) const {
    // Extra arguments in more go after the usual ones. The bare names of sound.wav and the like
    // end up in the test's folder, where the checks read them.
    WriteBytes(dir / "script.txt", "wait 0.5\nshot desk.png\n" + script);
    std::vector<std::string> args = {"--headless", "--drive", "C=" + disk.string(), "--script",
                                     (dir / "script.txt").string(), "--audio-out", "sound.wav"};
    args.insert(args.end(), more.begin(), more.end());
    return RunZef(args, {}, dir.path());
  }
  Page Shot(const std::string& name) const { return ReadPngIndices(dir / name); }
  ::testing::AssertionResult IsDesktop(const std::string& name) const {
    return SamePage(Shot(name), Shot("desk.png"), {kClock, kReadout});
  }
  // Stereo frames of the run's recording that held any sound.
  size_t SoundingFrames() const {
    // Skips the 44 bytes of a plain WAV header, then takes 4 bytes at a time: two channels of
    // 16-bit samples. A frame counts if one of its bytes is not zero. A cut-off frame at the end
    // is ignored, and a file of 44 bytes or fewer gives 0.
    const std::string wav = ReadBytes(dir / "sound.wav");
    size_t sounding = 0;
    for (size_t i = 44; i + 3 < wav.size(); i += 4)
      if (wav[i] || wav[i + 1] || wav[i + 2] || wav[i + 3]) ++sounding;
    return sounding;
  }
  // Has to come before Run, which reads the changed disk. The new text is as long as the 8
  // characters it replaces. If the setting isn't there, find gives npos and replace throws, so the
  // test fails instead of running with the sounds on.
  void SoundsOff() const {
    std::string ini = ReadBytes(disk / "zef" / "zef2.ini");
    ini.replace(ini.find("sounds=1"), 8, "sounds=0");
    WriteBytes(disk / "zef" / "zef2.ini", ini);
  }

  // The order matters: members are initialised as declared, and disk is copied into a folder
  // inside dir, so dir has to exist first.
  TempFolder dir;
  fs::path disk;
};

// The first pair of numbers is the click that opens a menu by its title, the second the click that
// should close it without choosing anything. Disabled items, separators and panel borders count as
// no choice, like the bare desktop.
TEST_F(MenuScenario, EveryMenuClosesWithNoChoiceAndLeavesTheDesktopAsItWas) {
  const struct {
    int title_x, title_y, x, y;
    const char* what;
  } closes[] = {
      {30, 5, 400, 300, "File, on the desktop"},     {30, 5, 30, 22, "File, on the disabled New..."},
      {30, 5, 60, 74, "File, on the separator"},     {30, 5, 17, 50, "File, on the panel border"},
      {130, 5, 300, 200, "Options, on the desktop"}, {130, 5, 130, 42, "Options, below the items"},
      {200, 5, 400, 300, "Control, on the desktop"}, {200, 5, 312, 40, "Control, on the panel border"},
      {5, 5, 400, 300, "the system menu, on the desktop"}, {5, 5, 30, 62, "the system menu, below its items"},
      {5, 5, 60, 32, "the system menu, on the separator"},
  };
  // One run takes all the rows in turn. A menu left open by one row would still be there for the
  // next, so the first failure reported is the one to look at.
  std::string script;
  for (size_t i = 0; i < std::size(closes); ++i) {
    const auto& c = closes[i];
    script += "click " + std::to_string(c.title_x) + " " + std::to_string(c.title_y) + "\nwait 0.3\nshot open" +
              std::to_string(i) + ".png\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) +
              "\nwait 0.3\nshot after" + std::to_string(i) + ".png\n";
  }
  const Finished f = Run(script);
  ASSERT_EQ(f.status, 0) << f.err;
  for (size_t i = 0; i < std::size(closes); ++i) {
    const std::string n = std::to_string(i);
    // Without this check a click that missed the title would pass, since the desktop would then be
    // unchanged all along.
    EXPECT_FALSE(IsDesktop("open" + n + ".png")) << closes[i].what << ": the menu was open";
    EXPECT_TRUE(IsDesktop("after" + n + ".png")) << closes[i].what;
  }
  EXPECT_GT(SoundingFrames(), 0u) << "the menu sound of the sample disk";
}

// One press has to do two things: take File's panel and title highlight away and open Control. The
// places File had covered are compared with the desktop shot, so they must be fully restored.
TEST_F(MenuScenario, APressOnControlWhileFileIsOpenOpensControl) {
  const Finished f = Run("click 30 5\nwait 0.3\nclick 200 5\nwait 0.3\nshot control.png\nclick 400 300\nwait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page control = Shot("control.png"), desk = Shot("desk.png");
  EXPECT_EQ(At(control, 187, 0), kSelect) << "Control's title";
  EXPECT_EQ(At(control, 17, 0), At(desk, 17, 0)) << "File's title";
  EXPECT_EQ(At(control, 192, 15), 15) << "Control's panel";
  EXPECT_EQ(At(control, 312, 48), 0);
  EXPECT_EQ(At(control, 20, 98), At(desk, 20, 98)) << "File's panel is gone";
  EXPECT_TRUE(IsDesktop("after.png"));
}

TEST_F(MenuScenario, RunOpensAZdiWindowThatAClickCloses) {
  const Finished f = Run(
      "click 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype desktop\\howto.zdi\nkey Enter\nwait 1\nshot zdi.png\n"
      "click 600 340\nwait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  // WINDOW 1,60,30,580,330 in the client colour of the window setting (white), and its line
  // LINE 1,8,66,505,66,8,0 from the client origin (63, 48).
  const Page zdi = Shot("zdi.png");
  EXPECT_EQ(At(zdi, 60, 30), 15);
  EXPECT_EQ(At(zdi, 580, 330), 8);
  EXPECT_EQ(At(zdi, 63, 33), 1) << "title bar";
  EXPECT_EQ(At(zdi, 300, 320), 15) << "client area";
  // The line's ends are worked out from the client origin: 63 + 8 = 71 and 63 + 505 = 568 across,
  // 48 + 66 = 114 down. Both ends are drawn, so 569 is the first pixel past it and has the client
  // colour.
  EXPECT_EQ(At(zdi, 71, 114), 8) << "the line";
  EXPECT_EQ(At(zdi, 568, 114), 8) << "its other end";
  EXPECT_EQ(At(zdi, 569, 114), 15);
  EXPECT_TRUE(IsDesktop("after.png"));
}

// With the sounds off the menus are silent, so whatever the recording holds is the error box's
// beep.
TEST_F(MenuScenario, ANameThatMatchesNothingBringsTheErrorBoxAndItsBeep) {
  SoundsOff();
  const Finished f = Run(
      "click 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype desktop\\nothing.zdi\nkey Enter\nwait 1\nshot box.png\n"
      "click 600 340\nwait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page box = Shot("box.png");
  EXPECT_EQ(At(box, 217, 150), 15);
  EXPECT_EQ(At(box, 440, 220), 8);
  EXPECT_GT(SoundingFrames(), 0u) << "the default beep, with the sounds off";
  EXPECT_TRUE(IsDesktop("after.png"));
}

TEST_F(MenuScenario, ATextFileNameOpensTextEditThatAKeyCloses) {
  // The banner is up only briefly, so its shot is taken 0.1 seconds after Enter; the second shot
  // waits until the window has replaced it. The click comes before F1 to show that the mouse
  // doesn't close this window, though it does close a ZDI one.
  const Finished f = Run(
      "click 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype x.txt\nkey Enter\nwait 0.1\nshot banner.png\nwait 1\n"
      "shot window.png\nclick 620 60\nwait 0.3\nshot clicked.png\nkey F1\nwait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page banner = Shot("banner.png"), window = Shot("window.png");
  for (int x : {0, 100, 639}) EXPECT_EQ(At(banner, x, 5), 7) << "banner at " << x;
  EXPECT_EQ(At(window, 5, 20), 15) << "window frame";
  EXPECT_EQ(At(window, 614, 200), 0) << "scroll bar";
  EXPECT_EQ(At(window, 5, 5), At(Shot("desk.png"), 5, 5)) << "the bar is back over the banner";
  // The click moves the pointer, which changes the readout, so that area is left out.
  EXPECT_TRUE(SamePage(Shot("clicked.png"), window, {kReadout})) << "clicks do nothing";
  EXPECT_TRUE(IsDesktop("after.png"));
}

// Enter on an empty name has to close the dialog without the error box that an unmatched name
// brings.
TEST_F(MenuScenario, AnEmptyNameOnlyRestoresTheDesktop) {
  const Finished f = Run("click 30 5\nwait 0.3\nclick 30 82\nwait 0.3\nshot dialog.png\nkey Enter\nwait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(At(Shot("dialog.png"), 40, 40), 15) << "the Run dialog";
  EXPECT_TRUE(IsDesktop("after.png"));
}

// Tries both sides of the limit. The silent run with 49 characters shows that neither the menu nor
// closing the dialog makes a sound here, so the sound in the run with 50 comes from the last
// character.
TEST_F(MenuScenario, TheFiftiethCharacterBeeps) {
  SoundsOff();
  for (const size_t typed : {49u, 50u}) {
    const Finished f = Run("click 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype " + std::string(typed, 'a') +
                           "\nwait 0.3\nshot full.png\nkey Enter\nwait 0.3\nshot after.png\n");
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(SoundingFrames() > 0, typed == 50) << typed << " characters";
    EXPECT_TRUE(IsDesktop("after.png")) << typed;
  }
}

TEST_F(MenuScenario, AboutShowsItsBoxUntilAClick) {
  const Finished f = Run("click 5 5\nwait 0.3\nclick 30 22\nwait 0.3\nshot about.png\nclick 600 300\nwait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page about = Shot("about.png");
  EXPECT_EQ(At(about, 50, 50), 15);
  EXPECT_EQ(At(about, 500, 250), 8);
  EXPECT_TRUE(IsDesktop("after.png"));
}

// The click at (260, 100) is Cancel and the one at (200, 100) is Yes. Both runs finish on the
// desktop, so the reset command in the port log is what shows whether the machine was rebooted.
TEST_F(MenuScenario, RebootAsksFirstAndYesStartsTheShellAgain) {
  const std::string ask = "click 200 5\nwait 0.3\nclick 200 22\nwait 0.3\nshot ask.png\n";
  {
    const Finished f = Run(ask + "click 260 100\nwait 0.3\nshot after.png\n", {"--port-log", "ports.txt"});
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(At(Shot("ask.png"), 189, 54), 15) << "the question";
    EXPECT_TRUE(IsDesktop("after.png")) << "cancelled";
    EXPECT_EQ(ReadBytes(dir / "ports.txt").find("out 0064 FE"), std::string::npos);
  }
  {
    const Finished f = Run(ask + "click 200 100\nwait 1\nshot after.png\n", {"--port-log", "ports.txt"});
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_NE(ReadBytes(dir / "ports.txt").find("out 0064 FE"), std::string::npos);
    EXPECT_TRUE(IsDesktop("after.png")) << "the shell started again";
  }
}

// The .txt name makes the shot a text one, which can be searched for the prompt. The cd leaves the
// prompt in another folder than it started in, and exit must still bring the desktop back.
TEST_F(MenuScenario, DosShellDropsToAPromptAndExitComesBack) {
  const Finished f = Run(
      "click 5 5\nwait 0.3\nclick 30 42\nwait 0.5\nshot prompt.txt\ntype cd \\\nkey Enter\ntype exit\nkey Enter\n"
      "wait 1\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const std::string prompt = ReadBytes(dir / "prompt.txt");
  // Searching backwards from position 0 can match only at the very start, so the message must be
  // the first thing on the screen.
  EXPECT_EQ(prompt.rfind("Type 'EXIT' to return to Zef. ", 0), 0u) << prompt;
  EXPECT_NE(prompt.find("\nC:\\ZEF>"), std::string::npos) << prompt;
  EXPECT_TRUE(IsDesktop("after.png"));
}

TEST_F(MenuScenario, ExitZefDotsTheScreenAndEndsWithStatusZero) {
  const Finished f = Run("click 200 5\nwait 0.3\nshot menu.png\nclick 200 33\nwait 1\n", {"--screenshot", "end.png"});
  ASSERT_EQ(f.status, 0) << f.err;
  const Page end = Shot("end.png"), desk = Shot("desk.png");
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (kClock.Holds(x, y) || kReadout.Holds(x, y)) continue;
      // Black dots fall on every fourth column of every second row, one pixel in eight: (4, 2) is
      // black, while (2, 2) and (4, 1) keep the desktop's colour. The rest matching the desktop
      // also shows that the Control menu was gone before the dots were drawn.
      ASSERT_EQ(At(end, x, y), (x % 4 == 0 && y % 2 == 0) ? 0 : At(desk, x, y)) << x << ", " << y;
    }
}

}  // namespace
}  // namespace zef::test
