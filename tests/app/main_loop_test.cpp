/*
 * Checks the desktop's main loop one pass at a time on a test machine, and then the start-up. The
 * tests set the clock, the pointer, the buttons and the settings by hand, run a pass, and look at
 * the pixels, at the state in S().loop and at the time until which the host may stay quiet.
 * Drawing is checked by painting the expected box on the same screen and comparing blocks. A
 * feeder called with the count of reads throws HostQuit past a limit, and in some tests also
 * supplies the key that ends a saver.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "base/shell_state.h"
#include "gfx/text.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "support/test_shell.h"
#include "widgets/pointer_readout.h"

namespace zef {
namespace {

constexpr double kDay = 86400;

// A routine that never returns ends the test instead of hanging it.
void GuardAgainstHangs(test::TestShell& tm) {
  // Past 100000 reads the exception leaves whatever loop is still polling, so the test fails
  // instead of waiting for input that never comes.
  tm.host.SetFeeder([](uint64_t reads) {
    if (reads > 100000) throw HostQuit{};
  });
}

// For passes that start a saver on the way: a key is always waiting, so each saver that starts
// ends at its first look at the keyboard after the one key it throws away.
void EndSaversByKey(test::TestShell& tm) {
  tm.host.SetFeeder([](uint64_t reads) {
    if (reads > 100000) throw HostQuit{};
    // A key goes only into an empty queue, so keys do not pile up over thousands of reads.
    if (M().keyboard.empty()) M().keyboard.Push(' ');
  });
}

class MainLoopTest : public test::ShellTest {
 protected:
  // Gives the loop what it reads: boxes in colour 7, an idle time of 300 seconds and the hot
  // corner switched on. The pixel checks below count on the 7.
  MainLoopTest() {
    GuardAgainstHangs(tm);
    M().screen.EnterGraphics();
    S().settings.dbox = 7;
    S().settings.blanktime = 300;
    S().settings.hotcorner = 1;
  }

  // The clock reads `seconds` since midnight from now on (halfway into that second).
  void SetTimeOfDay(double seconds) {
    // The start is the wanted time less the machine time already gone: 2 seconds into a run,
    // asking for 36000 gives 35998.5. The half second keeps the little time a pass takes from
    // carrying the clock into the next second.
    M().clock.SetStart(seconds + 0.5 - static_cast<double>(tm.host.Micros()) / 1e6);
  }

  // Makes the pointer's position the one the loop has already seen, so that it is no movement.
  void RestPointer(int x, int y) {
    M().mouse.MoveTo(x, y);
    S().loop.last_x = static_cast<int16_t>(x);
    S().loop.last_y = static_cast<int16_t>(y);
  }

  void Fill(int x1, int y1, int x2, int y2, int colour) { M().screen.FilledBox(x1, y1, x2, y2, colour); }

  // What the box in `colour` from (x1, y1) to (x2, y2) with `text` at (x1, text_y) looks like over
  // a background of colour 5, within the area (ax1, ay1)-(ax2, ay2).
  Block Expected(int ax1, int ay1, int ax2, int ay2, int x1, int y1, int x2, int y2, int colour,
                 const std::string& text, int text_y) {
    // The picture is made on the live screen, so the area is saved first and put back at the end.
    // Box and text must lie inside the area, or they would stay behind on the screen under test.
    const Block saved = M().screen.Get(ax1, ay1, ax2, ay2);
    Fill(ax1, ay1, ax2, ay2, 5);
    Fill(x1, y1, x2, y2, colour);
    DrawText(text, static_cast<int16_t>(x1), static_cast<int16_t>(text_y), 0);
    Block expected = M().screen.Get(ax1, ay1, ax2, ay2);
    M().screen.Put(ax1, ay1, saved);
    return expected;
  }
};

// The length is stated apart from the text because it decides how wide the clock's box becomes.
struct ClockCase {
  int h, m, s;
  const char* text;
  size_t length;
};

// From 13 on the hour less 12 follows a blank, so 13:05:10 takes 10 characters but 22:00:00 takes
// 11. In the earlier cases the hour stands in its two digits.
TEST_F(MainLoopTest, ClockTextIsTwelveHourWithSuffix) {
  const ClockCase cases[] = {
      {9, 5, 10, "09:05:10am", 10}, {12, 30, 0, "12:30:00am", 10}, {13, 5, 10, " 1:05:10pm", 10},
      {22, 0, 0, " 10:00:00pm", 11}, {0, 10, 0, "00:10:00am", 10}, {23, 59, 59, " 11:59:59pm", 11},
  };
  for (const ClockCase& c : cases) {
    SetTimeOfDay(c.h * 3600 + c.m * 60 + c.s);
    const std::string text = ClockText();
    EXPECT_EQ(text, c.text) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(text.size(), c.length);
  }
}

TEST_F(MainLoopTest, PointerReadoutShowsFreshPositionInDboxBox) {
  struct Case {
    int x, y, dbox;
    const char* text;
  };
  // Each number brings a leading blank of its own and one more joins them, hence the two blanks in
  // the middle: " 320", " ", " 175".
  const Case cases[] = {{320, 175, 7, " 320  175"}, {5, 0, 3, " 5  0"}, {639, 349, 7, " 639  349"}};
  for (const Case& c : cases) {
    // The background is laid again for each case and reaches beyond the box on all sides, so a
    // pixel drawn outside the box would show in the comparison.
    Fill(500, 30, 639, 60, 5);
    S().settings.dbox = static_cast<int16_t>(c.dbox);
    M().mouse.MoveTo(c.x, c.y);
    PointerReadout();
    const Block got = M().screen.Get(500, 30, 639, 60);
    EXPECT_EQ(got.pixels, Expected(500, 30, 639, 60, 527, 40, 633, 50, c.dbox, c.text, 40).pixels) << c.text;
  }
}

// Nothing is marked as already seen, so this single pass has to draw both boxes and record what it
// drew.
TEST_F(MainLoopTest, FirstPassDrawsClockAndReadout) {
  SetTimeOfDay(9 * 3600 + 5 * 60 + 10);
  Fill(480, 0, 639, 60, 5);
  M().mouse.MoveTo(320, 175);
  MainLoopPass();
  const Block clock = M().screen.Get(480, 0, 639, 14);
  // The clock's box starts at column 495 and takes 8 pixels a character: 10 characters end it at
  // 575. The text begins at row 3 of the box's rows 0 to 11.
  EXPECT_EQ(clock.pixels, Expected(480, 0, 639, 14, 495, 0, 575, 11, 7, "09:05:10am", 3).pixels);
  const Block readout = M().screen.Get(500, 30, 639, 60);
  EXPECT_EQ(readout.pixels, Expected(500, 30, 639, 60, 527, 40, 633, 50, 7, " 320  175", 40).pixels);
  EXPECT_EQ(S().loop.last_clock, "09:05:10am");
  EXPECT_EQ(S().loop.last_x, 320);
  EXPECT_EQ(S().loop.last_y, 175);
  // The pointer's new place counts as movement, which sets the timer to the time of day, about
  // 32710 and so above 32400.
  EXPECT_GT(S().loop.idle_timer, 9 * 3600.0);
}

TEST_F(MainLoopTest, ClockRedrawnOnlyWhenTextChanges) {
  SetTimeOfDay(10 * 3600);
  MainLoopPass();
  M().screen.Pset(496, 1, 5);  // a mark inside the box that a redraw would cover
  // This pass still falls within 10:00:00, so the text is the same and the mark has to survive it.
  MainLoopPass();
  EXPECT_EQ(M().screen.Point(496, 1), 5);
  SetTimeOfDay(10 * 3600 + 1);
  MainLoopPass();
  EXPECT_EQ(M().screen.Point(496, 1), 7);
  EXPECT_EQ(S().loop.last_clock, "10:00:01am");
}

// Eleven characters reach from column 495 to 583, ten only to 575. Going from the last second of
// the day to midnight therefore leaves the old text's last cell, columns 576 to 583, as it was.
TEST_F(MainLoopTest, ClockBoxIsAsWideAsTheNewText) {
  SetTimeOfDay(kDay - 1);
  Fill(480, 0, 639, 14, 5);
  MainLoopPass();
  ASSERT_EQ(S().loop.last_clock, " 11:59:59pm");
  const Block old_last_cell = M().screen.Get(576, 0, 583, 11);
  SetTimeOfDay(kDay);
  MainLoopPass();
  ASSERT_EQ(S().loop.last_clock, "00:00:00am");
  EXPECT_EQ(M().screen.Get(576, 0, 583, 11).pixels, old_last_cell.pixels);
  EXPECT_EQ(M().screen.Get(480, 0, 575, 14).pixels,
            Expected(480, 0, 575, 14, 495, 0, 575, 11, 7, "00:00:00am", 3).pixels);
  // Column 584 lies outside even the wider box and keeps the background through both passes.
  EXPECT_EQ(M().screen.Point(584, 5), 5);
}

TEST_F(MainLoopTest, ReadoutOnlyWhenPointerMoved) {
  // The timer is expected to stand at 0 while the clock says 39600, far over the 300 seconds
  // allowed, so the first pass runs into a saver.
  EndSaversByKey(tm);
  SetTimeOfDay(11 * 3600);
  RestPointer(100, 100);
  Fill(527, 40, 633, 50, 5);
  MainLoopPass();
  EXPECT_EQ(M().screen.Point(527, 40), 5);
  // Neither the resting pointer nor the saver's run counts as activity, so the timer stays at 0.
  EXPECT_EQ(S().loop.idle_timer, 0);
  M().mouse.MoveTo(101, 100);
  MainLoopPass();
  EXPECT_EQ(M().screen.Point(527, 40), 7);
  EXPECT_GT(S().loop.idle_timer, 11 * 3600.0);
}

TEST_F(MainLoopTest, ActivityResetsIdleTimer) {
  struct Case {
    int x, y;
    bool left, right;
    int16_t hotcorner;
    bool resets;
  };
  // Where the timer is left at 5, noon is far past the blank time and a saver starts; without a
  // waiting key it would run on until the guard throws.
  EndSaversByKey(tm);
  const Case cases[] = {
      {100, 200, true, false, 1, true},   // a click far from the menu bar
      {600, 5, true, false, 1, true},     // a click on the menu bar
      {100, 200, false, true, 1, false},  // the right button is not looked at
      {100, 200, false, false, 1, false},
      {639, 0, false, false, 1, true},  // resting in the hot corner
      {639, 0, false, false, 0, false},
      {639, 0, false, false, -1, false},
      {638, 0, false, false, 1, false},
      {639, 1, false, false, 1, false},
  };
  for (const Case& c : cases) {
    SetTimeOfDay(12 * 3600);
    // Called before the buttons are set, so that arriving at a case's position is not itself taken
    // for the activity being tested.
    RestPointer(c.x, c.y);
    M().mouse.SetButton(0, c.left);
    M().mouse.SetButton(1, c.right);
    S().settings.hotcorner = c.hotcorner;
    // The value 5 is so far from noon's 43200.5 that a timer left alone cannot be mistaken for one
    // that was reset.
    S().loop.idle_timer = 5;
    MainLoopPass();
    if (c.resets)
      EXPECT_NEAR(S().loop.idle_timer, 12 * 3600 + 0.5, 0.1) << c.x << "," << c.y;
    else
      EXPECT_EQ(S().loop.idle_timer, 5) << c.x << "," << c.y;
  }
}

// The idle time is up once now less the timer reaches a blank time above 0: 1300 - 1000 = 300 is
// enough, 1299.9 is not. A blank time of 0 or below switches the saver off.
TEST_F(MainLoopTest, IdleTimeUpRules) {
  struct Case {
    float blanktime;
    double idle_timer, now;
    bool up;
  };
  const Case cases[] = {
      {300, 1000, 1300, true},   {300, 1000, 1299.9, false}, {2.5, 1000, 1002.5, true},
      {0, 1000, 5000, false},    {-1, 1000, 5000, false},    {-5, 0, 80000, false},
      {300, kDay - 10, 5, false},  // across midnight the difference is negative
      {300, 0, kDay - 1, true},
  };
  for (const Case& c : cases) {
    S().settings.blanktime = c.blanktime;
    S().loop.idle_timer = c.idle_timer;
    EXPECT_EQ(IdleTimeUp(c.now), c.up) << c.blanktime << " " << c.idle_timer << " " << c.now;
  }
}

TEST_F(MainLoopTest, IdlePassesLeaveTimerAlone) {
  // Once the idle time is up it stays up pass after pass: nothing but activity sets the timer.
  EndSaversByKey(tm);
  S().settings.blanktime = 1;
  SetTimeOfDay(13 * 3600);
  RestPointer(200, 200);
  // Ten seconds without activity against a blank time of one, so the idle time is already up at
  // the first pass.
  S().loop.idle_timer = 13 * 3600 - 10;
  for (int pass = 0; pass < 3; ++pass) {
    MainLoopPass();
    EXPECT_EQ(S().loop.idle_timer, 13 * 3600 - 10);
    EXPECT_TRUE(IdleTimeUp(M().clock.Timer()));
  }
}

TEST_F(MainLoopTest, IdleTimerStaysBeforeMidnightUntilActivity) {
  S().settings.blanktime = 60;
  SetTimeOfDay(kDay - 5);
  RestPointer(200, 200);
  S().loop.idle_timer = kDay - 100;
  // Past midnight the difference is 30.5 - 86300, far below 0, so the saver stays away however
  // long the desktop has really been idle. Only the movement below brings the timer back to about
  // 30.5, and at 95.5 the 65 seconds since then exceed the 60 allowed.
  SetTimeOfDay(30);
  MainLoopPass();
  EXPECT_FALSE(IdleTimeUp(M().clock.Timer()));
  M().mouse.MoveTo(201, 200);
  MainLoopPass();
  SetTimeOfDay(95);
  EXPECT_TRUE(IdleTimeUp(M().clock.Timer()));
}

// A key typed on the desktop stays queued over the passes for whatever reads the keyboard next.
TEST_F(MainLoopTest, KeyboardIsNotReadOnTheDesktop) {
  M().keyboard.Push('a');
  for (int pass = 0; pass < 5; ++pass) MainLoopPass();
  EXPECT_FALSE(M().keyboard.empty());
}

// What the clock reads at machine time `micros`, for a clock started `start` seconds after midnight.
uint32_t TicksAt(double start, uint64_t micros) {
  // A tick counts once it is complete, hence the rounding down. The remainder by a day's ticks
  // makes midnight read 0.
  const double seconds = start + static_cast<double>(micros) / 1e6;
  return static_cast<uint32_t>(static_cast<uint64_t>(std::floor(seconds * kTicksPerSecond)) % kTicksPerDay);
}

// After a pass with nothing to do, the host may be quiet until the next thing that can change. At
// 10.5 seconds the clock's text changes in 0.5; with 9.7 of 10 idle seconds gone the saver is due
// in 0.3 and comes first, with 9.4 gone it is due in 0.6 and comes after.
TEST_F(MainLoopTest, AnIdleDesktopIsQuietUntilTheClocksNextSecondOrTheSaver) {
  struct Case {
    const char* what;
    float blanktime;
    double idle_for;  // seconds since the last activity
    bool saver;       // the saver's start comes first
  };
  const Case cases[] = {
      {"saver far off", 300, 1, false},
      {"saver off", -1, 1, false},
      {"saver due within the second", 10, 9.7, true},
      {"saver due just after the second", 10, 9.4, false},
  };
  for (const Case& c : cases) {
    SetTimeOfDay(9 * 3600 + 5 * 60 + 10);  // 09:05:10.5
    // The same sum as in SetTimeOfDay, so that TicksAt turns machine times into this clock's
    // ticks.
    const double start = 9 * 3600 + 5 * 60 + 10.5 - static_cast<double>(tm.host.Micros()) / 1e6;
    RestPointer(200, 200);
    S().settings.blanktime = c.blanktime;
    S().loop.idle_timer = 9 * 3600 + 5 * 60 + 10.5 - c.idle_for;
    MainLoopPass();
    ASSERT_EQ(S().loop.last_clock, "09:05:10am") << c.what;
    const uint64_t quiet = tm.host.quiet_until();
    // The clock is read at the end of the quiet time and a millisecond before it, which shows that
    // the quiet ends on the tick that brings the change and not later.
    const uint32_t at = TicksAt(start, quiet), before = TicksAt(start, quiet - 1000);
    // More than two ticks ahead, so the pass has not simply asked to be woken at the next tick.
    EXPECT_GT(static_cast<double>(quiet - tm.host.Micros()), 2 * 1e6 / kTicksPerSecond) << c.what << ": not the next tick";
    if (c.saver) {
      EXPECT_TRUE(IdleTimeUp(Clock::TimerOf(at))) << c.what;
      EXPECT_FALSE(IdleTimeUp(Clock::TimerOf(before))) << c.what;
      // Still in second 10: the saver's moment comes before the clock's text changes.
      EXPECT_EQ(Clock::SecondOf(at), 9u * 3600 + 5 * 60 + 10) << c.what;
    } else {
      EXPECT_EQ(Clock::SecondOf(at), 9u * 3600 + 5 * 60 + 11) << c.what;
      EXPECT_EQ(Clock::SecondOf(before), 9u * 3600 + 5 * 60 + 10) << c.what;
    }
  }
}

// With the saver off only the clock matters: the quiet time runs from 86399.5 to tick 0 of the
// next day, which a deadline worked out without the wrap would miss.
TEST_F(MainLoopTest, TheLastSecondOfTheDayIsQuietUntilMidnight) {
  SetTimeOfDay(kDay - 1);
  const double start = kDay - 0.5 - static_cast<double>(tm.host.Micros()) / 1e6;
  RestPointer(200, 200);
  S().settings.blanktime = -1;
  MainLoopPass();
  ASSERT_EQ(S().loop.last_clock, " 11:59:59pm");
  const uint64_t quiet = tm.host.quiet_until();
  EXPECT_EQ(TicksAt(start, quiet), 0u);
  EXPECT_EQ(Clock::SecondOf(TicksAt(start, quiet - 1000)), 86399u);
}

TEST_F(MainLoopTest, APassThatCallsOutWatchesEveryTickFromTheCallOn) {
  struct Case {
    const char* what;
    int x, y;
    bool left;
    float blanktime;
  };
  const Case cases[] = {
      {"a press", 100, 200, true, 300},
      {"the hot corner", 639, 0, false, 300},
      {"the idle time up", 200, 200, false, 1},
  };
  for (const Case& c : cases) {
    SetTimeOfDay(14 * 3600);
    RestPointer(200, 200);
    S().settings.blanktime = 300;
    S().loop.idle_timer = 14 * 3600;
    // A plain pass first leaves a quiet time behind. Without it the zeros checked below could be
    // mere leftovers and prove nothing.
    MainLoopPass();
    ASSERT_NE(tm.host.quiet_until(), 0u) << c.what;
    // A key always waits, so each saver ends at its first look but one; a key taken is a read
    // of the saver's own, or of the pass after it.
    bool pushed = false;
    int keys_taken = 0;
    uint64_t quiet_meanwhile = 0;
    tm.host.SetFeeder([&](uint64_t reads) {
      if (reads > 100000) throw HostQuit{};
      if (pushed && M().keyboard.empty()) {
        ++keys_taken;
        // The largest value is kept, so one quiet time seen at any key taken is enough to fail the
        // case.
        quiet_meanwhile = std::max(quiet_meanwhile, tm.host.quiet_until());
      }
      if (M().keyboard.empty()) M().keyboard.Push(' ');
      pushed = true;
    });
    RestPointer(c.x, c.y);
    M().mouse.SetButton(0, c.left);
    S().settings.blanktime = c.blanktime;
    // Ten idle seconds are too many for a blank time of 1 and far too few for 300, so only the
    // last case has its idle time up.
    S().loop.idle_timer = 14 * 3600 - 10;
    MainLoopPass();
    M().mouse.SetButton(0, false);
    // The feeder above refers to this round's locals and must be replaced before they go out of
    // scope.
    GuardAgainstHangs(tm);
    // The other two cases start a saver, which reads the keyboard; if no key were taken, the check
    // on the quiet time would have looked at nothing.
    if (!c.left) {
      EXPECT_GT(keys_taken, 0) << c.what;
    }
    EXPECT_EQ(quiet_meanwhile, 0u) << c.what << ": the saver and the rest of the pass watch every tick";
    EXPECT_EQ(tm.host.quiet_until(), 0u) << c.what << ": and so does the next pass";
  }
}

class StartUpTest : public test::ShellTest {};

TEST_F(StartUpTest, NoMouseEndsBeforeSettingsAreRead) {
  // The disk has no c:\zefdir.ini: reading the settings would fail with a DosError instead.
  GuardAgainstHangs(tm);
  M().mouse.SetInstalled(false);
  // Stays at -1 if the run ends by HostQuit, so a start-up that goes on without a mouse fails the
  // check for status 1.
  int status = -1;
  try {
    RunShell();
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const HostQuit&) {
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(M().screen.mode(), ScreenMode::Text);
  std::string row;
  for (int column = 1; column <= 15; ++column) row += static_cast<char>(M().screen.cell(1, column).ch);
  EXPECT_EQ(row, "Mouse not found");
  // The message ends its line, leaving the cursor on the second row.
  EXPECT_EQ(M().screen.cursor_row(), 2);
  EXPECT_EQ(S().settings.shell_directory, "");
}

TEST_F(StartUpTest, MouseStubIsAssembledFromItsHexItems) {
  M().mouse.SetInstalled(false);
  // The stub is there although StartShell throws, so it has to be assembled before the missing
  // mouse ends the start-up.
  EXPECT_THROW(StartShell(), ProgramEnd);
  const std::string& stub = S().mouse_stub;
  ASSERT_EQ(stub.size(), 57u);
  // Plain char may be signed, and a byte such as 0xE5 would then compare as a negative number.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(stub[i]); };
  EXPECT_EQ(byte(0), 0x55);
  EXPECT_EQ(byte(2), 0xE5);
  EXPECT_EQ(byte(29), 0xCD);  // int 33h
  EXPECT_EQ(byte(30), 0x33);
  EXPECT_EQ(byte(54), 0xCA);  // retf 8
  EXPECT_EQ(byte(55), 0x08);
  EXPECT_EQ(byte(56), 0x00);
}

TEST_F(StartUpTest, DefaultDiskStartsOnTheDesktopWithEverySetting) {
  // The start-up works on a copy in the test's own folder, so the sample disk stays as it is.
  std::filesystem::copy(ZEF_SAMPLE_DISK, tm.disk, std::filesystem::copy_options::recursive);
  StartShell();
  EXPECT_EQ(M().screen.mode(), ScreenMode::Graphics);
  EXPECT_TRUE(M().mouse.pointer_visible());
  EXPECT_EQ(S().mouse_stub.size(), 57u);

  const Settings& s = S().settings;
  for (const std::string* text : {&s.saver, &s.background, &s.menusound, &s.defbeep}) EXPECT_NE(*text, "-1");
  for (int16_t number : {s.hotcorner, s.printcolor, s.sounds, s.bc1, s.bc2, s.dbox, s.window,
                         s.inactivetitlebar, s.activetitlebar, s.bartext, s.selectc})
    EXPECT_GE(number, 0);
  EXPECT_EQ(s.blanktime, 300);
  EXPECT_EQ(s.hotcorner, 1);
  EXPECT_EQ(s.sounds, 1);
  EXPECT_EQ(M().dos.CurrentDirectory('C'), "\\ZEF");
}

}  // namespace
}  // namespace zef
