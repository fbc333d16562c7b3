/*
 * Runs the options dialog on scripted clicks and keys and judges it by the pixels of page 0, the
 * fields of S().settings and the bytes of zef2.ini. A test first queues its steps in an Input,
 * then calls OptionsDialog, which works through them until a click on OK closes it. Shots are
 * queued steps as well, so they are taken while the dialog is up and compared after it returns.
 * The fixture lays out c:\zef and keeps a picture of the desktop, which shows whether a run left
 * the screen as it found it. Changes reach the file on OK, after the desktop has been redrawn.
 */
#include "features/accessories/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/shell_state.h"
#include "features/accessories/text_on_screen.h"
#include "features/desktop/desktop.h"
#include "machine/errors.h"
#include "support/drawing_test.h"
#include "support/error_of.h"
#include "widgets/edge_probes.h"
#include "widgets/pointer_readout.h"

namespace zef {
namespace {

using test::Area;
using test::EdgeProbes;
using test::Probe;
using test::ShowsText;

// Background and blank time agree with what the fixture puts in the settings. WithLine looks these
// lines up literally, so their spelling matters.
constexpr const char* kIni =
    "saver=randomblock\r\nbackground=tile\r\nblanktime=300\r\nhotcorner=1\r\nprintcolor=1\r\n[end]\r\n";

// Where a person clicks.
struct Spot {
  int x, y;
};
constexpr Spot kScreenSaverTab{320, 80}, kBackgroundTab{230, 80}, kAppearenceTab{420, 80};
// kBothSteps lies where the two step buttons overlap: "<" covers x 278 to 310 and ">" starts at
// 308, so a press at 309 hits both.
constexpr Spot kOk{390, 253}, kOpen{250, 175}, kShorter{290, 140}, kLonger{325, 140}, kBothSteps{309, 140};
constexpr Spot kDesktop{100, 300};
// This part shows the pointer's position and changes with every move, so comparisons of whole
// pages leave it out.
constexpr Area kReadout{527, 40, 633, 50};

// A 20x20 wallpaper tile: stripes of two colours the dialog never draws in.
std::string Tile(int a, int b) {
  // The first line gives the size, the next ones the colours row by row.
  std::string text = "20,20\r\n";
  // Two cells of a are followed by one of b, and each row shifts the pattern by one column, which
  // makes the stripes diagonal.
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c) text += std::to_string((c + r) % 3 ? a : b) + (c < 20 ? "," : "\r\n");
  return text;
}

// Works on a copy and returns it. The line end in the search keeps "blanktime=300" from matching
// "blanktime=3000"; it stays in the text because only the length of old_line is replaced.
std::string WithLine(std::string ini, const std::string& old_line, const std::string& new_line) {
  const size_t at = ini.find(old_line + "\r\n");
  EXPECT_NE(at, std::string::npos) << old_line;
  return ini.replace(at, old_line.size(), new_line);
}

class OptionsTest : public DrawingTest {
 protected:
  // The files come first because drawing the desktop reads some of them: without ibutton.bmg it
  // fails. The current directory must be c:\zef before that, since the background is a bare name.
  OptionsTest() {
    tm.WriteFile("zef/zef2.ini", kIni);
    tm.WriteFile("zef/tile.bmg", Tile(2, 3));
    tm.WriteFile("zef/hills.bmg", Tile(4, 5));
    tm.WriteFile("zef/pics/sky.bmg", Tile(6, 9));
    tm.WriteFile("zef/ibutton.bmg", "3,2\r\n9,10,11\r\n12,13,14\r\n");
    tm.WriteFile("zef/system/error.bmg", "2,2\r\n4,4\r\n4,4\r\n");
    tm.WriteFile("zef/desktop/readme.txt", "not an item");
    M().dos.ChDir("c:\\zef");
    Settings& s = S().settings;
    s.shell_directory = "c:\\zef";
    s.saver = "randomblock";
    s.background = "tile";
    s.blanktime = 300;
    DrawDesktop();
    MouseShow();
    desktop = Snapshot(0);
  }

  static void Click(Input& input, Spot spot) { input.Click(spot.x, spot.y); }
  // The shot is taken only when the dialog reaches this step, so the page passed in must outlive
  // the run.
  static void Shoot(Input& input, Page& into) {
    input.Then([&into](Machine&) { into = Snapshot(0); });
  }

  // Runs the dialog to its end; the input must close it.
  void Run(Input& input) {
    OptionsDialog();
    EXPECT_TRUE(input.done()) << input.left() << " input steps left";
    EXPECT_TRUE(M().mouse.pointer_visible());
  }

  std::string Ini() const { return tm.ReadFile("zef/zef2.ini"); }

  Page desktop;
};

// The seconds are divided by 60 and written with a leading space where a minus sign would stand:
// 150 gives " 2.5" and -60 gives "-1".
TEST_F(OptionsTest, MinutesTextIsTheBlankTimeInMinutesWithItsFraction) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{300, " 5"}, {150, " 2.5"}, {90, " 1.5"}, {0, " 0"}, {-60, "-1"}};
  for (const auto& c : cases) EXPECT_EQ(MinutesText(c.seconds), c.text) << c.seconds;
}

// A step is 60 seconds and the time never drops below 0: from 90, two presses of "<" give 30 and
// then 0, not -30.
TEST_F(OptionsTest, StepButtonsChangeTheBlankTimeShowItAndOkWritesItBack) {
  const struct {
    float start;
    std::vector<Spot> clicks;
    float blanktime;
    const char* shown;
  } cases[] = {
      {300, {}, 300, " 5"},
      {150, {}, 150, " 2.5"},
      {90, {}, 90, " 1.5"},
      {300, {kLonger}, 360, " 6"},
      {300, {kShorter, kShorter}, 180, " 3"},
      {600, {kShorter}, 540, " 9"},  // one character shorter: nothing of " 10" stays
      {90, {kShorter, kShorter}, 0, " 0"},
      {0, {kShorter}, 0, " 0"},
      {90, {kLonger}, 150, " 2.5"},
      {300, {kBothSteps}, 300, " 5"},  // "<" and then ">" for the same press
      {30, {kBothSteps}, 60, " 1"},    // "<" stops at 0 before ">" adds its minute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    // File, screen and setting are put back because the case before has changed them.
    tm.WriteFile("zef/zef2.ini", kIni);
    M().screen.CopyPage(1, 0);
    S().settings.blanktime = c.start;
    Page page;
    Input input(tm);
    Click(input, kScreenSaverTab);
    for (Spot spot : c.clicks) Click(input, spot);
    Shoot(input, page);
    Click(input, kOk);
    Run(input);

    EXPECT_EQ(S().settings.blanktime, c.blanktime);
    EXPECT_TRUE(SamePage(Snapshot(0), desktop));
    const std::string ini = Ini();
    // With no step pressed, OK leaves the file byte for byte as it was, even where the setting
    // started at 150 and the file says 300.
    if (c.clicks.empty()) {
      EXPECT_EQ(ini, kIni);
    } else {
      // Any press counts as a change, even if the time ends where it began: "<" and ">" together
      // from 300 still rewrite the line as "Blanktime= 300".
      EXPECT_EQ(ini, WithLine(kIni, "blanktime=300", "Blanktime=" + NumberText(c.blanktime)));
    }
    EXPECT_TRUE(ShowsText(page, "Screen Saver: randomblock", 200, 102, 200, 459));
    EXPECT_TRUE(ShowsText(page, std::string("Blank Time: ") + c.shown + " minute(s)", 200, 112, 200, 459));
  }
}

// A name without an extension gets ".bmg", even when a file of the bare name exists. Wildcards are
// replaced by the name found while the directory typed before them is kept.
TEST_F(OptionsTest, AnAcceptedWallpaperRedrawsTheDesktopAndIsWrittenBack) {
  const struct {
    const char* typed;
    const char* background;
  } cases[] = {
      {"hills.bmg", "hills.bmg"},
      {"HILLS.BMG", "HILLS.BMG"},  // kept as typed
      {"pics\\sky", "pics\\sky.bmg"},
      {"h*.bmg", "hills.bmg"},  // wildcards: the first file listed
      {"pics\\s?y.bmg", "pics\\sky.bmg"},
      {"c:\\zef\\pics\\*.*", "c:\\zef\\pics\\sky.bmg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    tm.WriteFile("zef/zef2.ini", kIni);
    tm.WriteFile("zef/pics/sky", Tile(6, 9));  // for the name without its extension
    // The case before left its own wallpaper in the settings and on the screen.
    S().settings.background = "tile";
    DrawDesktop();
    Input input(tm);
    Click(input, kOpen);
    input.Type(c.typed).Key(13);
    Click(input, kOk);
    Run(input);

    EXPECT_EQ(S().settings.background, c.background);
    EXPECT_EQ(Ini(), WithLine(kIni, "background=tile", std::string("Background=") + c.background));
    const Page after = Snapshot(0);
    // The screen must have changed, and a fresh drawing from the new setting must give the very
    // same picture.
    EXPECT_FALSE(SamePage(after, desktop));
    DrawDesktop();
    EXPECT_TRUE(SamePage(after, Snapshot(0)));
    EXPECT_FALSE(tm.Exists("zef/zef2.tmp"));
  }
}

TEST_F(OptionsTest, OkWritesEverySettingTheDialogChanged) {
  // One expected text serves both orders, as each change replaces its own line and leaves the
  // other's alone.
  const std::string both =
      WithLine(WithLine(kIni, "background=tile", "Background=hills.bmg"), "blanktime=300", "Blanktime= 360");
  const auto choose_hills = [](Input& input) {
    Click(input, kOpen);
    input.Type("hills.bmg").Key(13);
  };
  const auto longer = [](Input& input) {
    Click(input, kScreenSaverTab);
    Click(input, kLonger);
  };
  const struct {
    const char* what;
    std::function<void(Input&)> changes;
  } cases[] = {
      {"blank time, then wallpaper",
       [&](Input& input) {
         longer(input);
         // The blank time is changed on the Screen Saver page, so the way to "Open..." leads back
         // through this tab. The other case needs no such click, because the dialog starts on the
         // Background page.
         Click(input, kBackgroundTab);
         choose_hills(input);
       }},
      {"wallpaper, then blank time",
       [&](Input& input) {
         choose_hills(input);
         longer(input);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tm.WriteFile("zef/zef2.ini", kIni);
    S().settings.background = "tile";
    S().settings.blanktime = 300;
    DrawDesktop();
    Input input(tm);
    c.changes(input);
    Click(input, kOk);
    Run(input);
    EXPECT_EQ(Ini(), both);
    // One press of ">" adds 60 to 300.
    EXPECT_EQ(S().settings.blanktime, 360);
    EXPECT_EQ(S().settings.background, "hills.bmg");
    // The desktop shows the new wallpaper.
    const Page after = Snapshot(0);
    EXPECT_FALSE(SamePage(after, desktop));
    DrawDesktop();
    EXPECT_TRUE(SamePage(after, Snapshot(0)));
    EXPECT_FALSE(tm.Exists("zef/zef2.tmp"));
  }
}

TEST_F(OptionsTest, OkRedrawsTheDesktopBeforeItWritesAnything) {
  // A desktop that can no longer be drawn ends the shell at the redraw: neither setting may be
  // in the file by then.
  Input input(tm);
  Click(input, kScreenSaverTab);
  Click(input, kLonger);
  Click(input, kBackgroundTab);
  Click(input, kOpen);
  input.Type("hills.bmg").Key(13);
  // Queued after the new wallpaper is accepted and before OK, so the first drawing of the desktop
  // that misses this picture is the one OK asks for.
  input.Then([this](Machine&) { std::filesystem::remove(tm.disk / "zef/ibutton.bmg"); });
  Click(input, kOk);
  // The error leaves the dialog instead of a normal return, so Run and its checks do not fit here.
  EXPECT_EQ(test::ErrorOf([] { OptionsDialog(); }), err::kFileNotFound);
  EXPECT_EQ(Ini(), kIni);
}

TEST_F(OptionsTest, AnEmptyOrUnknownNameChangesNothing) {
  Page first, again;
  Input input(tm);
  Shoot(input, first);
  Click(input, kOpen);
  // Enter with nothing typed leaves the name box without a choice.
  input.Key(13);
  Shoot(input, again);
  Click(input, kOpen);
  input.Type("nothing.bmg").Key(13);
  Page box;
  Shoot(input, box);
  Click(input, kDesktop);  // dismisses "File Not Found!"
  Page last;
  Shoot(input, last);
  Click(input, kOk);
  Run(input);

  EXPECT_EQ(Ini(), kIni);
  // The extension gained here does not count as a change: the file above still says
  // background=tile after OK.
  EXPECT_EQ(S().settings.background, "tile.bmg");  // the preview's own doing
  EXPECT_TRUE(SamePage(Snapshot(0), desktop));
  EXPECT_TRUE(SamePage(again, first, {kReadout}));
  EXPECT_TRUE(SamePage(last, first, {kReadout}));
  EXPECT_EQ(At(box, 226, 171), 4);  // the error box's picture was up meanwhile
}

// The first shot is taken before any click, so it shows the page the dialog opens on. A click on
// the tab already shown, or on the Appearence tab, must leave that page as it is.
TEST_F(OptionsTest, TabsSwitchPagesAndOnlyThen) {
  Page background, same_tab, appearence, saver, saver_again, back;
  Input input(tm);
  Shoot(input, background);
  Click(input, kBackgroundTab);
  Shoot(input, same_tab);
  Click(input, kAppearenceTab);
  Shoot(input, appearence);
  Click(input, kScreenSaverTab);
  Shoot(input, saver);
  Click(input, kScreenSaverTab);
  Shoot(input, saver_again);
  Click(input, kBackgroundTab);
  Shoot(input, back);
  Click(input, kOk);
  Run(input);

  EXPECT_TRUE(SamePage(same_tab, background, {kReadout}));
  EXPECT_TRUE(SamePage(appearence, background, {kReadout}));
  EXPECT_TRUE(SamePage(saver_again, saver, {kReadout}));
  EXPECT_TRUE(SamePage(back, background, {kReadout}));
  EXPECT_FALSE(SamePage(saver, background, {kReadout}));
  // The tab of the page shown lies over its neighbour: the Background tab's dark right edge at
  // x 283, or the Screen Saver tab's light left edge at x 273.
  EXPECT_EQ(At(background, 283, 85), 8);
  EXPECT_EQ(At(background, 273, 85), 7);
  EXPECT_EQ(At(saver, 283, 85), 7);
  EXPECT_EQ(At(saver, 273, 85), 15);
  // The page area is cleared: no "Open..." button and no preview on the Screen Saver page.
  EXPECT_EQ(At(background, 320, 111), 2);
  // The background shot has colour 2 here, one of the two colours of tile.bmg in the preview; on
  // this page only the plain face is left.
  EXPECT_EQ(At(saver, 320, 111), 7);
  EXPECT_EQ(At(background, 250, 165), 15);
  EXPECT_EQ(At(saver, 250, 165), 7);
  // The preview's frame: light above and left, dark below and right.
  EXPECT_EQ(At(background, 314, 99), 15);
  EXPECT_EQ(At(background, 314, 119), 15);
  EXPECT_EQ(At(background, 335, 99), 8);
  EXPECT_EQ(At(background, 325, 119), 8);
}

TEST_F(OptionsTest, KeysAreThrownAwayAndTheReadoutFollowsThePointer) {
  Page shot;
  Input input(tm);
  input.Type("abc").Move(111, 222);
  Shoot(input, shot);
  Click(input, kOk);
  Run(input);
  // The dialog has taken the three typed letters from the keyboard without acting on them.
  EXPECT_TRUE(M().keyboard.empty());
  EXPECT_EQ(Ini(), kIni);

  // The expected readout is drawn directly with the pointer at the same spot, then compared with
  // the one the dialog drew.
  M().mouse.MoveTo(111, 222);
  PointerReadout();
  const Page expected = Snapshot(0);
  for (int y = kReadout.y1; y <= kReadout.y2; ++y)
    for (int x = kReadout.x1; x <= kReadout.x2; ++x) ASSERT_EQ(At(shot, x, y), At(expected, x, y)) << x << ", " << y;
}

TEST_F(OptionsTest, DrawTabToThePixel) {
  auto& screen = M().screen;
  // Colour 9 appears nowhere in a tab, so a pixel drawn outside its bounds shows up in the margin
  // scanned around it.
  screen.FilledBox(90, 40, 150, 70, 9);
  DrawTab(100, 50, "Tab");
  // Eight pixels for each of the three characters and 10 more: 134.
  const int right = 100 + 8 * 3 + 10;
  int text_pixels = 0;
  for (int y = 49; y <= 66; ++y) {
    for (int x = 99; x <= right + 1; ++x) {
      const int colour = screen.Point(x, y);
      const bool outside = x < 100 || x > right || y < 50 || y > 64;
      if (outside) {
        ASSERT_EQ(colour, 9) << x << ", " << y;
      } else if (y == 50 || x == 100) {
        // Top and left edges are tested before the right one, so the corner at (134, 50) must be
        // light.
        ASSERT_EQ(colour, 15) << x << ", " << y;
      } else if (x == right) {
        ASSERT_EQ(colour, 8) << x << ", " << y;
      } else if (x >= 103 && x < 103 + 24 && y >= 52 && y < 60 && colour == 0) {
        // Black pixels are counted only inside the 24 by 8 box of the text; anywhere else they
        // fail the check for the face colour.
        ++text_pixels;
      } else {
        ASSERT_EQ(colour, 7) << x << ", " << y;
      }
    }
  }
  // The exact letter shapes are left open; this only makes sure that text was drawn at all.
  EXPECT_GT(text_pixels, 20);
}

// Where the controls answer, both edges included, from where they are drawn: a button's extent
// runs from its corner to 8 pixels a character and 24 more to the right and 23 rows down, a tab's
// to 8 pixels a character and 10 more.
Area ButtonExtent(int x, int y, int length) { return {x, y, x + 8 * length + 24, y + 23}; }
// For "Background" at x 193 this is 193 + 80 + 10 = 283, the dark edge checked in the test of the
// tabs.
int TabRight(int x, int length) { return x + 8 * length + 10; }

TEST_F(OptionsTest, OkAnswersOnItsFaceAndTheMarginRowBelowIt) {
  const Area extent = ButtonExtent(369, 241, 2);
  // The extent is 369 to 409 by 241 to 264, so OK answers from 371 to 407 and from 243 to 263.
  const Area ok{extent.x1 + 2, extent.y1 + 2, extent.x2 - 2, extent.y2 - 1};
  for (const Probe& p : EdgeProbes(ok)) {
    Input input(tm);
    input.Click(p.x, p.y);
    // Ends the dialog when the probe misses.
    Click(input, kOk);
    OptionsDialog();
    // A click is three steps. If the probe hits, the dialog closes at once and the second click's
    // three stay queued; if it misses, none are left. Run would report those leftovers as a
    // failure, so the dialog is called directly.
    EXPECT_EQ(input.left(), ok.Holds(p.x, p.y) ? 3u : 0u) << p.where << ": the press that closes it is left";
  }
}

TEST_F(OptionsTest, OpenAnswersBetweenItsSideMarginsFromItsTopToTheMarginRowBelowItsFace) {
  const Area extent = ButtonExtent(210, 163, 7);
  // Unlike OK, this button answers from its very top row: x 212 to 288, y 163 to 185.
  const Area open{extent.x1 + 2, extent.y1, extent.x2 - 2, extent.y2 - 1};
  for (const Probe& p : EdgeProbes(open)) {
    Page first, after;
    Input input(tm);
    Shoot(input, first);
    input.Click(p.x, p.y);
    Shoot(input, after);
    input.Key(13);  // an empty name, or a key thrown away
    Click(input, kOk);
    Run(input);
    // The page stays the same exactly when the probe missed, as a hit puts the name box on it.
    EXPECT_EQ(SamePage(after, first, {kReadout}), !open.Holds(p.x, p.y)) << p.where << ": the name box opens";
  }
}

TEST_F(OptionsTest, StepButtonsAnswerOnTheirWholeExtents) {
  const Area shorter = ButtonExtent(278, 127, 1), longer = ButtonExtent(308, 127, 1);
  for (const Area& step : {shorter, longer}) {
    for (const Probe& p : EdgeProbes(step)) {
      // The probe before may have changed both the setting and the file.
      tm.WriteFile("zef/zef2.ini", kIni);
      S().settings.blanktime = 300;
      Input input(tm);
      Click(input, kScreenSaverTab);
      input.Click(p.x, p.y);
      Click(input, kOk);
      Run(input);
      // The extents share columns 308 to 310, where a press takes a minute off and adds it again,
      // leaving 300.
      const float expected = 300.0f - (shorter.Holds(p.x, p.y) ? 60.0f : 0) + (longer.Holds(p.x, p.y) ? 60.0f : 0);
      EXPECT_EQ(S().settings.blanktime, expected) << step.x1 << " " << p.where;
    }
  }
}

// A tab answers below its top edge where it shows from under the tab of the page shown, the
// Background tab one column further right: past its own left edge, onto the Screen Saver tab's.
TEST_F(OptionsTest, ATabAnswersWhereItShowsFromUnderTheTabOfThePageShown) {
  const int top = 72, bottom = top + 14;
  const int background_x = 193, screen_saver_x = 273;
  // With the Background tab on top, ending at x 283, the Screen Saver tab answers from 284 to 273
  // + 96 + 10 = 379.
  const Area screen_saver{TabRight(background_x, 10) + 1, top + 1, TabRight(screen_saver_x, 12), bottom};
  // From the other page the Background tab answers from 194 up to 273, the column of its
  // neighbour's left edge.
  const Area background{background_x + 1, top + 1, screen_saver_x, bottom};
  const struct {
    const char* name;
    Area area;
    bool from_screen_saver_page;
  } tabs[] = {{"Screen Saver", screen_saver, false}, {"Background", background, true}};
  for (const auto& tab : tabs) {
    for (const Probe& p : EdgeProbes(tab.area)) {
      Page before, after;
      Input input(tm);
      // A click on the tab of the page shown changes nothing, so the Background tab can only be
      // probed from the other page.
      if (tab.from_screen_saver_page) Click(input, kScreenSaverTab);
      Shoot(input, before);
      input.Click(p.x, p.y);
      Shoot(input, after);
      Click(input, kOk);
      Run(input);
      EXPECT_EQ(SamePage(after, before, {kReadout}), !tab.area.Holds(p.x, p.y)) << tab.name << ", " << p.where;
    }
  }
}

}  // namespace
}  // namespace zef
