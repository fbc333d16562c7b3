/*
 * Drives the printer setup dialog with scripted clicks and checks the pixels it draws, the setting
 * it leaves in memory and the ini text it writes. The fixture builds a small disk, draws a desktop
 * and keeps a snapshot of it. Run then restores page 0, queues its input, lets the dialog consume
 * it and returns the picture taken just before Ok. Input has to be queued before PrinterSetup is
 * called, because the clicks that close the dialog must already be waiting when it runs.
 */
#include "features/accessories/printer_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/shell_state.h"
#include "features/accessories/text_on_screen.h"
#include "features/desktop/desktop.h"
#include "support/drawing_test.h"
#include "widgets/edge_probes.h"
#include "widgets/option_button.h"

namespace zef {
namespace {

using test::Area;
using test::EdgeProbes;
using test::Probe;
using test::ShowsText;

// The printcolor line sits between others, so comparing the whole file also shows that its
// neighbours and the [end] mark survive the rewrite.
constexpr const char* kIni = "saver=snore\r\nbackground=tile\r\nprintcolor=1\r\nsounds=0\r\n[end]\r\n";

struct Spot {
  int x, y;
};
// The two option buttons' top-left corners, and where a person clicks.
constexpr Spot kColourButton{230, 128}, kBlackAndWhiteButton{230, 146};
constexpr Spot kColourLabel{265, 134}, kBlackAndWhiteLabel{330, 152}, kOk{390, 243};

// The option button, raised and chosen: W white, D dark grey, K black, L light grey, and the
// background wherever there is a dot.
const std::vector<std::string> kRaised = {
    "....DDDD.....", "..DKKKKKKD...", ".DKDWWWWWKD..", ".KDWWWWWWWD..", "DKWWWWWWWWWDW",
    "DKWWWWWWWWWDW", "DKWWWWWWWWWDW", "DKWWWWWWWWWDW", ".KWWWWWWWWDDW", ".DKWWWWWWD.W.",
    "..DDWWWWWDLW.", "....DDDDDWW..", "....WWWWW....",
};
// Differs from kRaised only by the dot, which lies within columns 3 to 9 of rows 3 to 9, counted
// from 0. The ring and its shading are the same in both.
const std::vector<std::string> kChosen = {
    "....DDDD.....", "..DKKKKKKD...", ".DKDWWWWWKD..", ".KDWWDDDWWD..", "DKWWKKKKKWWDW",
    "DKWDKKKKKDWDW", "DKWDKKKKKDWDW", "DKWDKKKKKDWDW", ".KWWKKKKKWDDW", ".DKWWDDDWD.W.",
    "..DDWWWWWDLW.", "....DDDDDWW..", "....WWWWW....",
};

int ColourOf(char c, int background) {
  switch (c) {
    case 'W': return 15;
    case 'D': return 8;
    case 'K': return 0;
    case 'L': return 7;
    default: return background;
  }
}

// Whether the button at `at` on `page` looks like `picture`, a pixel's border included.
::testing::AssertionResult Looks(const Page& page, Spot at, const std::vector<std::string>& picture, int background) {
  // Running from -1 to 13 takes in a ring one pixel wide around the 13 by 13 picture. The picture
  // is indexed only where inside holds, since -1 and 13 lie beyond it.
  for (int y = -1; y <= 13; ++y) {
    for (int x = -1; x <= 13; ++x) {
      const bool inside = x >= 0 && x < 13 && y >= 0 && y < 13;
      const int want = inside ? ColourOf(picture[y][x], background) : background;
      if (At(page, at.x + x, at.y + y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << At(page, at.x + x, at.y + y)
                                             << " instead of " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

class PrinterSetupTest : public DrawingTest {
 protected:
  PrinterSetupTest() {
    tm.WriteFile("zef/zef2.ini", kIni);
    std::string tile = "20,20\r\n";
    // A chequerboard of 2 and 3: row 1, column 1 sums to 2, which is even, so the tile starts with
    // 3. Neither colour is the 7 expected of the dialog body.
    for (int r = 1; r <= 20; ++r)
      for (int c = 1; c <= 20; ++c) tile += std::string((r + c) % 2 ? "2" : "3") + (c < 20 ? "," : "\r\n");
    tm.WriteFile("zef/tile.bmg", tile);
    tm.WriteFile("zef/ibutton.bmg", "1,1\r\n9\r\n");
    tm.WriteFile("zef/printer.bmg", "3,2\r\n12,16,12\r\n12,12,12\r\n");
    // The folder stays empty, which keeps icons out of the desktop snapshot.
    std::filesystem::create_directories(tm.disk / "zef/desktop");
    M().dos.ChDir("c:\\zef");
    S().settings.background = "tile";
    DrawDesktop();
    MouseShow();
    desktop = Snapshot(0);
  }

  // Opens the printer setup, takes a snapshot of it after `clicks`, and closes it with "Ok".
  Page Run(int16_t printcolor, const std::vector<Spot>& clicks) {
    // An earlier call has rewritten the ini and a test may have drawn on page 0, so both are put
    // back. Page 1 can serve as the source because DrawDesktop leaves the finished desktop there
    // too.
    tm.WriteFile("zef/zef2.ini", kIni);
    M().screen.CopyPage(1, 0);
    S().settings.printcolor = printcolor;
    Page shot;
    Input input(tm);
    for (Spot spot : clicks) input.Click(spot.x, spot.y);
    // Queued after the clicks and before Ok, so the picture shows their effect while the dialog is
    // still open.
    input.Then([&](Machine&) { shot = Snapshot(0); });
    input.Click(kOk.x, kOk.y);
    PrinterSetup();
    EXPECT_TRUE(input.done()) << input.left() << " input steps left";
    EXPECT_TRUE(M().mouse.pointer_visible());
    EXPECT_TRUE(SamePage(Snapshot(0), desktop));
    return shot;
  }

  // Swaps the 12 characters of printcolor=1 for the form the dialog writes, with a capital P and a
  // space after the equals sign: 0 gives "Printcolor= 0". The rest of kIni stays byte for byte.
  std::string Written(int chosen) const {
    std::string ini = kIni;
    return ini.replace(ini.find("printcolor=1"), 12, "Printcolor= " + std::to_string(chosen));
  }

  Page desktop;
};

TEST_F(PrinterSetupTest, OptionButtonToThePixel) {
  const struct {
    int16_t chosen;
    const std::vector<std::string>& picture;
  } cases[] = {{0, kRaised}, {1, kChosen}, {-1, kChosen}, {2, kChosen}};
  auto& screen = M().screen;
  for (const auto& c : cases) {
    // Colour 5 occurs in neither picture, so a button that painted over its dotted corners would
    // fail the comparison.
    screen.FilledBox(40, 40, 80, 80, 5);
    OptionButton(50, 60, c.chosen);
    EXPECT_TRUE(Looks(Snapshot(0), {50, 60}, c.picture, 5)) << c.chosen;
    EXPECT_TRUE(M().mouse.pointer_visible());
  }
  // A raised button drawn over a chosen one takes its dot away.
  OptionButton(50, 60, 0);
  EXPECT_TRUE(Looks(Snapshot(0), {50, 60}, kRaised, 5));
}

// Settings of -1 and 5 show as colour, and Ok stores them as 1 although nothing was clicked. The
// ini line is rewritten in the same way even when the choice is unchanged.
TEST_F(PrinterSetupTest, ShowsTheKindOfPrinterTheSettingNames) {
  const struct {
    int16_t printcolor;
    bool colour;
  } cases[] = {{1, true}, {0, false}, {-1, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printcolor);
    const Page shot = Run(c.printcolor, {});
    EXPECT_TRUE(Looks(shot, kColourButton, c.colour ? kChosen : kRaised, 7));
    EXPECT_TRUE(Looks(shot, kBlackAndWhiteButton, c.colour ? kRaised : kChosen, 7));
    EXPECT_EQ(S().settings.printcolor, c.colour ? 1 : 0);
    EXPECT_EQ(tm.ReadFile("zef/zef2.ini"), Written(c.colour ? 1 : 0));
  }
}

TEST_F(PrinterSetupTest, AClickOnAButtonOrItsLabelChoosesAndOkWritesTheChoice) {
  // kBetween lies in the gap between the buttons: the upper one ends at row 128 + 12 = 140 and the
  // lower one starts at 146. The click on kCloseBox must leave the dialog open, or the steps
  // queued after it would be left over.
  const Spot kPicture{210, 90}, kCloseBox{450, 62}, kTitle{300, 62}, kBetween{300, 143};
  const struct {
    const char* what;
    int16_t printcolor;
    std::vector<Spot> clicks;
    int chosen;
  } cases[] = {
      {"black and white button", 1, {kBlackAndWhiteButton}, 0},
      {"black and white label", 1, {kBlackAndWhiteLabel}, 0},
      {"colour label", 0, {kColourLabel}, 1},
      {"one, then the other", 0, {kColourButton, kBlackAndWhiteLabel}, 0},
      {"the chosen one again", 1, {kColourButton}, 1},
      {"elsewhere in the window", 0, {kPicture, kCloseBox, kTitle, kBetween}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Page shot = Run(c.printcolor, c.clicks);
    EXPECT_TRUE(Looks(shot, kColourButton, c.chosen ? kChosen : kRaised, 7));
    EXPECT_TRUE(Looks(shot, kBlackAndWhiteButton, c.chosen ? kRaised : kChosen, 7));
    EXPECT_EQ(S().settings.printcolor, c.chosen);
    EXPECT_EQ(tm.ReadFile("zef/zef2.ini"), Written(c.chosen));
  }
}

TEST_F(PrinterSetupTest, TextsStandAloneBesideTheirButtons) {
  // Taken before the loop because ShowsText draws its reference text on page 0, over whatever is
  // there.
  const Page shot = Run(1, {});
  const struct {
    const char* text;
    int x, y;
  } texts[] = {
      {"Printer Setup", 225, 87}, {"My Printer Is", 210, 114}, {"Color", 248, 131}, {"Black and White", 248, 149}};
  for (const auto& t : texts) {
    const std::string text = t.text;
    // With a clear column on either side and a clear row above and below.
    EXPECT_TRUE(ShowsText(shot, text, t.x, t.y, t.x - 1, t.x + 8 * static_cast<int>(text.size())));
  }
  EXPECT_EQ(At(shot, 201, 81), 12);  // the printer picture, 16 being transparent
  EXPECT_EQ(At(shot, 202, 81), 7);
}

TEST_F(PrinterSetupTest, OkAnswersOnItsFaceAndTheMarginRowBelowIt) {
  // "Ok" at (369, 231) spans to 369 + 8 * 2 + 24 and 231 + 23.
  const Area ok{369 + 2, 231 + 2, 369 + 8 * 2 + 24 - 2, 231 + 23 - 1};
  for (const Probe& p : EdgeProbes(ok)) {
    M().screen.CopyPage(1, 0);
    Input input(tm);
    // A probe inside the area closes the dialog at once and leaves three input steps unread. A
    // probe outside it leaves the dialog open for the second click, which uses up the rest.
    input.Click(p.x, p.y).Click(kOk.x, kOk.y);
    PrinterSetup();
    EXPECT_EQ(input.left(), ok.Holds(p.x, p.y) ? 3u : 0u) << p.where << ": the press that closes it is left";
  }
}

TEST_F(PrinterSetupTest, AChoiceAnswersFromItsButtonToItsLabelsEndDownTheButtonsHeight) {
  // A button 13 pixels square at (230, y), its label from (248, y + 3).
  const struct {
    const char* name;
    // Both corners are inclusive. "Color" has 5 characters of 8 pixels, so its area ends at 248 +
    // 40 - 1 = 287; "Black and White" has 15 and ends at 367.
    Area area;
    int16_t unchosen, chosen;
  } choices[] = {
      {"Color", {230, 128, 248 + 8 * 5 - 1, 128 + 12}, 0, 1},
      {"Black and White", {230, 146, 248 + 8 * 15 - 1, 146 + 12}, 1, 0},
  };
  for (const auto& choice : choices) {
    for (const Probe& p : EdgeProbes(choice.area)) {
      // Starts from the opposite choice, so a hit shows as a changed setting and a miss as an
      // unchanged one.
      Run(choice.unchosen, {{p.x, p.y}});
      EXPECT_EQ(S().settings.printcolor, choice.area.Holds(p.x, p.y) ? choice.chosen : choice.unchosen)
          << choice.name << ", " << p.where;
    }
  }
}

}  // namespace
}  // namespace zef
