// Whole runs of the program on the sample disk worked from the keyboard alone, with keyboard reach
// on; and with it off, the keys it adds doing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/accessories/calculator_display.h"
#include "scenarios/accessories_run.h"
#include "support/test_shell.h"
#include "widgets/push_button.h"

namespace zef::test {
namespace {

// Drives the whole program through a text script of keys, mouse actions, waits and screen shots,
// then judges the run from what it left behind: colours at chosen pixels, whole pages compared,
// the port log and the settings file. A test builds its script with Keys and literal lines, hands
// it to Run, and looks at shots only once the exit status is known to be 0. The desktop shot that
// Run puts first is the yardstick for "everything is closed again", so a script has to leave the
// desktop alone until that shot is taken. Key paths lean on the sample disk's menus and on which
// of their items are live.
constexpr int kSelect = 1;  // selectc of the sample disk
constexpr int kLightGrey = 7, kWhite = 15;

class KeyboardReachRun : public AccessoryRun {
 protected:
  // A run of the script, which starts with a shot of the desktop as desk.png.
  Finished Run(const std::string& script, bool reach = true) const {
    // The shot comes before any line of the test's own script, so IsDesktop compares a page with
    // the desktop of the same run and not with a stored picture. The wait gives the shell time to
    // draw itself first.
    WriteBytes(dir / "script.txt", "wait 0.5\nshot desk.png\n" + script);
    // The port log has a bare file name and lands in the test's folder because RunZef is given
    // that folder as its last argument; Rebooted looks for it there.
    std::vector<std::string> args = {"--headless", "--drive", "C=" + disk.string(), "--script",
                                     (dir / "script.txt").string(), "--port-log", "ports.txt"};
    if (reach) args.push_back("--keyboard-reach");
    return RunZef(args, {}, dir.path());
  }
  ::testing::AssertionResult IsDesktop(const std::string& name) const {
    // The clock and the pointer readout are left out of the comparison, since they differ between
    // two shots even when nothing else has changed.
    return SamePage(Shot(name), Shot("desk.png"), {kClock, kReadout});
  }
  // Writing FE to port 64h, the PC's keyboard controller, pulses the processor's reset line, so
  // that write in the log stands for a reboot. It tells of the latest run only, so call it after
  // Run and before the next one.
  bool Rebooted() const { return ReadBytes(dir / "ports.txt").find("out 0064 FE") != std::string::npos; }
};

// The script lines for keys by their names, each given time to act.
std::string Keys(const std::vector<std::string>& names) {
  // Keys({"F10", "Enter"}) gives "key F10", "wait 0.2", "key Enter", "wait 0.2", one to a line.
  // The last line is ended too, so the result can be joined directly to whatever script text
  // follows.
  std::string script;
  for (const std::string& name : names) script += "key " + name + "\nwait 0.2\n";
  return script;
}

// A lit menu item's highlight begins 2 pixels up and left of its text.
struct Probe {
  int x, y, colour;
  const char* what;
};

// Rows start from a closed menu, so their key lists are whole paths from F10. For Control, F10
// lights File, the first Right skips Edit to Options, and the second reaches Control with Reboot
// lit; Down then lights Exit Zef, and another Down wraps to Reboot.
TEST_F(KeyboardReachRun, F10OpensTheMenusTheArrowsMoveAndEscapeCloses) {
  const struct {
    std::vector<std::string> keys;
    std::vector<Probe> probes;
  } rows[] = {
      {{"F10"}, {{17, 0, kSelect, "File's title"}, {19, 77, kSelect, "Run... lit, File's only live item"}}},
      {{"F10", "Down", "Up"}, {{19, 77, kSelect, "Run... stays lit: nothing else is live"}}},
      {{"F10", "Right"},
       {{115, 0, kSelect, "Options' title, Edit skipped"},
        {17, 0, kLightGrey, "File's title back as it was"},
        {117, 17, kSelect, "Options... lit"}}},
      {{"F10", "Right", "Right", "Down"},
       {{187, 0, kSelect, "Control's title"},
        {188, 17, kLightGrey, "Reboot no longer lit"},
        {188, 28, kSelect, "Exit Zef lit"}}},
      {{"F10", "Right", "Right", "Down", "Down"}, {{188, 17, kSelect, "Down from the last item wraps to Reboot"}}},
      {{"F10", "Left"},
       {{0, 15, kWhite, "the system menu's panel"},
        {17, 0, kLightGrey, "the bar untouched"},
        {2, 17, kSelect, "About Zef 2... lit"}}},
      {{"F10", "Right", "Right", "Right"}, {{0, 15, kWhite, "Right from Control wraps to the system menu"}}},
      {{"F10", "Left", "Up"}, {{2, 47, kSelect, "Up from the first item wraps to Calculator"}}},
  };
  // All rows share one run. The Escape after a row's open shot is what lets the next row's F10
  // start afresh, so a menu that fails to close can also spoil the rows after it. The row number
  // in the shot names ties them to the checks below.
  std::string script;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string n = std::to_string(i);
    script += Keys(rows[i].keys) + "shot open" + n + ".png\n" + Keys({"Escape"}) + "shot closed" + n + ".png\n";
  }
  const Finished f = Run(script);
  ASSERT_EQ(f.status, 0) << f.err;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string n = std::to_string(i);
    const Page open = Shot("open" + n + ".png");
    for (const Probe& p : rows[i].probes) EXPECT_EQ(At(open, p.x, p.y), p.colour) << "row " << i << ": " << p.what;
    EXPECT_TRUE(IsDesktop("closed" + n + ".png")) << "row " << i << ": Escape closes the menu";
  }
}

// The pointer at (30, 22) lies within About's place before the menu is there. Down must then move
// the highlight to DOS Shell although the pointer has not stirred, and only the move to (30, 52)
// may hand it to Calculator.
TEST_F(KeyboardReachRun, APointerRestingOnAnItemLeavesTheKeysTheHighlightUntilItMoves) {
  // The pointer waits where "About Zef 2..." comes; the system menu opens round it.
  const Finished f = Run("move 30 22\nwait 0.3\n" + Keys({"F10", "Left"}) + "shot about.png\n" + Keys({"Down"}) +
                         "shot dos.png\nmove 30 52\nwait 0.3\nshot moved.png\nmove 400 300\nwait 0.3\n" +
                         Keys({"Escape"}) + "shot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page about = Shot("about.png"), dos = Shot("dos.png"), moved = Shot("moved.png");
  // The probes at x = 2 are at the left end of the items, well away from the pointer at x = 30,
  // and show the item's highlight or the bare panel.
  EXPECT_EQ(At(about, 2, 17), kSelect) << "About lit";
  EXPECT_EQ(At(dos, 2, 37), kSelect) << "Down lit DOS Shell under the resting pointer";
  EXPECT_EQ(At(dos, 2, 17), kLightGrey);
  EXPECT_EQ(At(moved, 2, 47), kSelect) << "the pointer moved onto Calculator and lit it";
  EXPECT_EQ(At(moved, 2, 37), kLightGrey) << "the keys' highlight gave way";
  EXPECT_TRUE(IsDesktop("after.png"));
}

// Right then Left goes to Options and back, skipping Edit both ways, and lights Run... again. Down
// leaves it lit because File has no other live item, so Enter opens the Run dialog.
TEST_F(KeyboardReachRun, TheKeysAloneReachTheRunDialogAndOpenAndCloseAZdiWindow) {
  const Finished f = Run(Keys({"F10", "Right", "Left", "Down", "Enter"}) + "shot dialog.png\n" +
                         "type desktop\\welcome.zdi\nkey Enter\nwait 1.5\nshot zdi.png\n" + Keys({"Space"}) +
                         "wait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page dialog = Shot("dialog.png"), zdi = Shot("zdi.png");
  EXPECT_EQ(At(dialog, 40, 40), kWhite) << "the Run dialog's frame";
  // Pixel (19, 77) is where the highlight of Run... began; matching the desktop there shows that
  // the menu was taken down before the dialog came.
  EXPECT_EQ(At(dialog, 19, 77), At(Shot("desk.png"), 19, 77)) << "the menu is gone";
  // WINDOW 1,150,70,490,272 with the active title bar below its top edge.
  EXPECT_EQ(At(zdi, 150, 70), kWhite) << "the welcome window";
  EXPECT_EQ(At(zdi, 153, 73), 1) << "its title bar";
  EXPECT_TRUE(IsDesktop("after.png")) << "a key closes it";
}

// Only the opening is done by mouse: Right leaves File for Options, Down goes from its first item
// to Printer, and Enter chooses it. The window is closed by a click on its Ok.
TEST_F(KeyboardReachRun, AMouseOpenedMenuTakesTheArrowsAndEnter) {
  const Finished f = Run("click 30 5\nwait 0.3\n" + Keys({"Right", "Down"}) + "shot options.png\n" +
                         Keys({"Enter"}) + "wait 0.3\nshot dialog.png\n" + "click 380 250\nwait 0.5\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page options = Shot("options.png");
  EXPECT_EQ(At(options, 115, 0), kSelect) << "Right went on to Options";
  EXPECT_EQ(At(options, 117, 27), kSelect) << "Down lit Printer";
  EXPECT_EQ(At(Shot("dialog.png"), 189, 54), kWhite) << "Enter chose Printer: its window";
  EXPECT_TRUE(IsDesktop("after.png")) << "its Ok, clicked";
}

// How many black pixels the dotted focus frame of a button at (x, y) shows along its top.
int FocusDots(const Page& shot, int x, int y, std::string_view caption) {
  // Counts along one row, 6 pixels below the button's top, from 10 pixels inside its left edge to
  // 11 short of the right edge that PushButtonRight gives for the caption. Callers ask for none or
  // for more than 2, so they don't depend on the exact number of dots.
  int dots = 0;
  for (int fx = x + 10; fx <= PushButtonRight(x, caption) - 11; ++fx) dots += At(shot, fx, y + 6) == 0;
  return dots;
}

// F10 opens File, two Rights pass Options and reach Control, where Reboot is already lit, and
// Enter chooses it. It assumes that no menu is open, and leaves the question on the screen with
// neither button reached.
const std::string kAskReboot = Keys({"F10", "Right", "Right", "Enter"});

// Both buttons are probed in all three shots, so a frame that stays behind on Yes when Tab moves
// on to Cancel fails the test just as a missing one does.
TEST_F(KeyboardReachRun, TabGoesFromButtonToButtonShownByADottedFrame) {
  const Finished f = Run(kAskReboot + "shot ask.png\n" + Keys({"Tab"}) + "shot yes.png\n" + Keys({"Tab"}) +
                         "shot cancel.png\n" + Keys({"Escape"}) + "shot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page ask = Shot("ask.png"), yes = Shot("yes.png"), cancel = Shot("cancel.png");
  EXPECT_EQ(At(ask, 189, 54), kWhite) << "the question";
  EXPECT_EQ(FocusDots(ask, 195, 94, "Yes"), 0) << "no button reached at first";
  EXPECT_EQ(FocusDots(ask, 245, 94, "Cancel"), 0);
  EXPECT_GT(FocusDots(yes, 195, 94, "Yes"), 2) << "Yes reached";
  EXPECT_EQ(FocusDots(yes, 245, 94, "Cancel"), 0);
  EXPECT_EQ(FocusDots(cancel, 195, 94, "Yes"), 0) << "Cancel reached";
  EXPECT_GT(FocusDots(cancel, 245, 94, "Cancel"), 2);
  EXPECT_TRUE(IsDesktop("after.png"));
}

// Focus starts on neither button and goes round the two: one Tab is Yes, two is Cancel, three is
// Yes again. In the last row the Enter must leave the question up, and the Escape then takes it
// away.
TEST_F(KeyboardReachRun, TheRebootQuestionIsAnsweredWithTabAndEnterOrEscape) {
  const struct {
    std::vector<std::string> answer;
    bool reboots;
    const char* what;
  } rows[] = {
      {{"Tab", "Enter"}, true, "Tab reaches Yes"},
      {{"Tab", "Tab", "Enter"}, false, "a second Tab reaches Cancel"},
      {{"Tab", "Tab", "Tab", "Enter"}, true, "a third goes round to Yes"},
      {{"Tab", "Escape"}, false, "Escape cancels, whichever button is reached"},
      {{"Enter", "Escape"}, false, "Enter with no button reached does nothing"},
  };
  // A run for each row, as Yes restarts the shell. Rows that reboot alternate with rows that
  // don't, so the log has to begin anew with each run.
  for (const auto& row : rows) {
    const Finished f = Run(kAskReboot + Keys(row.answer) + "wait 1\nshot after.png\n");
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(Rebooted(), row.reboots) << row.what;
    // Both outcomes end on the desktop, either uncovered when the question goes or drawn again by
    // the restarted shell, so the port log alone tells them apart.
    EXPECT_TRUE(IsDesktop("after.png")) << row.what;
  }
}

TEST_F(KeyboardReachRun, AKeyDismissesTheFileNotFoundBoxAndTheAboutBox) {
  const Finished f = Run(Keys({"F10", "Enter"}) + "type nothing.zdi\nkey Enter\nwait 1\nshot box.png\n" +
                         Keys({"Enter"}) + "wait 0.3\nshot gone.png\n" + Keys({"F10", "Left", "Enter"}) +
                         "shot about.png\n" + Keys({"Escape"}) + "shot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(At(Shot("box.png"), 217, 150), kWhite) << "File Not Found!";
  EXPECT_TRUE(IsDesktop("gone.png"));
  EXPECT_EQ(At(Shot("about.png"), 50, 50), kWhite) << "About";
  EXPECT_TRUE(IsDesktop("after.png"));
}

// The display as the shot shows it, drawn on a machine of the test's own.
::testing::AssertionResult Shows(const Page& shot, std::string_view text) {
  // The expected display is drawn on this screen, which must be in graphics mode first; tm lives
  // until the comparison is done.
  TestShell tm;
  M().screen.EnterGraphics();
  return DisplayShows(shot, text);
}

// Operators work from left to right: 7+3*2 is (7+3)*2 = 20, not 13. A result keeps its first place
// for the sign, hence " 20" but "-3", while a typed operand such as "2" has none. Typing 9 after a
// result starts a new number, so 9-12 is -3 and the earlier 20 has no part in it.
TEST_F(KeyboardReachRun, TheCalculatorIsWorkedFromTheKeyboardAndEscapeTwiceClosesIt) {
  const Finished f = Run(Keys({"F10", "Left", "Down", "Down", "Enter"}) + "shot open.png\n" +
                         "type 7+3*2\nwait 0.2\nshot typed.png\n" + Keys({"Enter"}) + "shot sum.png\n" +
                         "type 9-12=\nwait 0.2\nshot equals.png\ntype 1.5c\nwait 0.2\nshot cleared.png\n" +
                         "type 8/2\n" + Keys({"Escape"}) + "shot escaped.png\n" + Keys({"Escape"}) +
                         "shot closed.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_FALSE(IsDesktop("open.png")) << "the Calculator";
  EXPECT_TRUE(Shows(Shot("open.png"), ""));
  EXPECT_TRUE(Shows(Shot("typed.png"), "2"));
  EXPECT_TRUE(Shows(Shot("sum.png"), " 20")) << "Enter is =";
  EXPECT_TRUE(Shows(Shot("equals.png"), "-3"));
  EXPECT_TRUE(Shows(Shot("cleared.png"), "")) << "c is C";
  EXPECT_TRUE(Shows(Shot("escaped.png"), "")) << "Escape clears first";
  EXPECT_TRUE(IsDesktop("closed.png")) << "then closes";
}

// Enter presses the button that Tab has reached: first >, which leaves the dialog open, then the
// one that closes it. In Printer's window, Down and Enter pick Black and White.
TEST_F(KeyboardReachRun, TheOptionsDialogAndPrinterSetupTakeTheirKeys) {
  const Finished f = Run(Keys({"F10", "Right", "Enter", "Right", "Tab", "Tab", "Enter"}) + "shot longer.png\n" +
                         Keys({"Tab", "Enter"}) + "wait 0.3\nshot closed.png\n" +
                         Keys({"F10", "Right", "Down", "Enter", "Down", "Enter"}) + "wait 0.3\nshot after.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(At(Shot("longer.png"), 189, 54), kWhite) << "the Options dialog";
  EXPECT_TRUE(IsDesktop("closed.png"));
  EXPECT_TRUE(IsDesktop("after.png"));
  // The screen looks the same whether or not the choices were kept, so the settings file is read
  // after the run to show that both dialogs saved them.
  const std::string ini = Ini();
  EXPECT_NE(ini.find("Blanktime= 360\r\n"), std::string::npos) << "> pressed once" << ini;
  EXPECT_NE(ini.find("Printcolor= 0\r\n"), std::string::npos) << "Black and White" << ini;
}

// Without the switch F10 opens nothing, so the Reboot question has to be brought up by mouse. Tab,
// Enter and Escape must then leave it just as it was, which is why those shots are compared with
// ask.png and not with the desktop; a click on Cancel ends it.
TEST_F(KeyboardReachRun, WithItOffF10AndTabDoNothing) {
  const Finished f = Run(Keys({"F10"}) + "shot f10.png\n" + Keys({"Tab", "Enter", "Escape"}) +
                             "shot keys.png\nclick 200 5\nwait 0.3\nclick 200 22\nwait 0.3\nshot ask.png\n" +
                             Keys({"Tab"}) + "shot tab.png\n" + Keys({"Enter", "Escape"}) + "shot still.png\n" +
                             "click 260 100\nwait 0.3\nshot after.png\n",
                         false);
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_TRUE(IsDesktop("f10.png"));
  EXPECT_TRUE(IsDesktop("keys.png"));
  EXPECT_TRUE(SamePage(Shot("tab.png"), Shot("ask.png"), {kClock, kReadout})) << "no focus frame";
  EXPECT_TRUE(SamePage(Shot("still.png"), Shot("ask.png"), {kClock, kReadout})) << "the question stays";
  EXPECT_FALSE(Rebooted());
  EXPECT_TRUE(IsDesktop("after.png"));
}

}  // namespace
}  // namespace zef::test
