/*
 * Drives the menu bar with scripted mouse input and judges the result by pixels, by the choice
 * left in S().menu.MenuChoice and by the layers reported in facing. ClickBar presses the button
 * and calls MenuBarClick, which keeps control while a menu is open, so the Input steps have to be
 * queued before the call. A step queued with Then runs while the menu is still up, which is how a
 * test gets a picture of it. The fixture's before page is the measure for a screen that has been
 * put back. MenuItemTest calls MenuItem directly, on an item it has drawn itself.
 */
#include "features/desktop/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/shell_state.h"
#include "features/desktop/desktop.h"
#include "gfx/text.h"
#include "machine/facing.h"
#include "machine/errors.h"
#include "support/audio_meter.h"
#include "support/drawing_test.h"

namespace zef {
namespace {

using test::TextRow;

constexpr int kSelect = 1;

// Where each title is clicked and where its panel lies.
struct MenuPlace {
  const char* name;
  int click_x, click_y;
  // The panel runs from (panel_x, panel_y) to panel_x + 125 and panel_y + 10 * rows + 3. So rows
  // sets the height and is no count of items: File's 8 rows reach down to 15 + 80 + 3 = 98 with
  // six items drawn in them.
  int panel_x, panel_y, rows;
};
constexpr MenuPlace kFile{"File", 30, 5, 17, 15, 8};
constexpr MenuPlace kOptions{"Options", 130, 5, 115, 15, 3};
constexpr MenuPlace kControl{"Control", 200, 5, 187, 15, 3};
constexpr MenuPlace kSystem{"System", 5, 5, 0, 15, 5};

class MenusTest : public DrawingTest {
 protected:
  MenusTest() {
    S().settings.selectc = kSelect;
    auto& screen = M().screen;
    // Something to tell the desktop from a menu: stripes in colours no menu uses, under a grey bar.
    screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 9);
    // Rows 0, 3, 6, 9 and 12 take colours 2, 5, 3, 6 and 4, then the cycle repeats. Neither 15 nor
    // 0 occurs on the desktop, and those are the colours PanelShown looks for.
    for (int y = 0; y < kScreenHeight; y += 3) screen.Line(0, y, kScreenWidth - 1, y, 2 + y % 5);
    screen.FilledBox(0, 0, kScreenWidth - 1, 14, 7);
    before = Snapshot(0);
  }

  // The main loop sees the press on the bar and hands it over.
  static void ClickBar(int x, int y) {
    // The button is still down when MenuBarClick starts, which is why the scripts begin with Up:
    // the Down that follows is then a new press.
    M().mouse.MoveTo(x, y);
    M().mouse.SetButton(0, true);
    MenuBarClick();
  }

  // Whether the snapshot shows the panel of `menu` (its white top-left and black right edge).
  static bool PanelShown(const Page& p, const MenuPlace& menu) {
    // File gives r = 142 and b = 98. The right edge tells overlapping panels apart: with File
    // open, Options' first probe (120, 15) also hits File's white top edge, but its second, (240,
    // 20), finds plain desktop.
    const int r = menu.panel_x + 125, b = menu.panel_y + 10 * menu.rows + 3;
    return At(p, menu.panel_x + 5, menu.panel_y) == 15 && At(p, r, menu.panel_y + 5) == 0 &&
           At(p, menu.panel_x + 5, b) == 0;
  }

  Page before;
};

// The bounds are inclusive: File answers from x 17 to 55 and down to y 14, while x 16, x 56 and
// row 15 open nothing.
TEST_F(MenusTest, TitleRectanglesOpenTheirMenusEdgesIncluded) {
  const MenuPlace none{"none", 0, 0, 0, 0, 0};
  const struct {
    int x, y;
    const MenuPlace* opens;
  } cases[] = {
      {17, 0, &kFile},     {55, 14, &kFile},      {16, 5, &none},         {56, 5, &none},
      {80, 5, &none},      {115, 0, &kOptions},   {176, 14, &kOptions},   {177, 5, &none},
      {187, 0, &kControl}, {246, 14, &kControl},  {250, 5, &none},        {0, 0, &kSystem},
      {10, 14, &kSystem},  {11, 5, &none},        {30, 15, &none},        {600, 300, &none},
  };
  for (const auto& c : cases) {
    Page open;
    Input input(tm);
    // If no title is hit, MenuBarClick returns without waiting for input, so the Then step is not
    // reached and open stays empty. Otherwise the press at (400, 300), outside all four panels,
    // closes the menu.
    input.Up().Then([&](Machine&) { open = Snapshot(0); }).Move(400, 300).Down();
    ClickBar(c.x, c.y);
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << c.x << ", " << c.y;
    if (c.opens == &none) {
      EXPECT_TRUE(open.empty()) << c.x << ", " << c.y << " opens nothing";
      continue;
    }
    EXPECT_TRUE(input.done()) << c.x << ", " << c.y;
    for (const MenuPlace* menu : {&kFile, &kOptions, &kControl, &kSystem})
      EXPECT_EQ(PanelShown(open, *menu), menu == c.opens) << c.x << ", " << c.y << ": " << menu->name;
  }
}

// The bar's titles face the person where a click opens their menus; "Edit" opens none.
TEST_F(MenusTest, TheBarsTitlesAreFacedWhereAClickOpensTheirMenus) {
  const std::vector<FacingControl> titles = MenuBarFacing();
  std::vector<std::string> opened;
  for (const FacingControl& title : titles) {
    std::string menu = "nothing";
    Input input(tm);
    input.Up().Then([&](Machine& m) { if (m.facing.Front()) menu = m.facing.Front()->title; }).Move(400, 300).Down();
    ClickBar((title.box.x1 + title.box.x2) / 2, (title.box.y1 + title.box.y2) / 2);
    opened.push_back(title.name + (title.enabled ? "" : " (grey)") + ": " + menu);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"System menu: System", "File: File", "Edit (grey): nothing",
                                              "Options: Options", "Control: Control"}));
}

// An open menu faces the person with its items where a click chooses them: the middle of a live
// item's box lights it and chooses it, that of a grey one does neither; the menu's layer goes
// whichever way the menu is left.
TEST_F(MenusTest, AnOpenMenuFacesItsItemsWhereAClickChoosesThem) {
  const auto menu_open = [] {
    const auto& layers = M().facing.Layers();
    return std::any_of(layers.begin(), layers.end(), [](const FacingLayer& l) { return l.kind == FacingKind::Menu; });
  };
  for (const MenuPlace* menu : {&kFile, &kOptions, &kControl, &kSystem}) {
    FacingLayer faced;
    {
      Input input(tm);
      // This has to be a copy, since the layer is gone once ClickBar returns. Its controls give
      // the item positions for the loop below, and the block ends this Input before the loop makes
      // its own.
      input.Up().Then([&](Machine& m) { faced = m.facing.Front() ? *m.facing.Front() : FacingLayer{}; }).Move(400, 300).Down();
      ClickBar(menu->click_x, menu->click_y);
    }
    EXPECT_EQ(faced.kind, FacingKind::Menu) << menu->name;
    EXPECT_EQ(faced.title, menu->name);
    EXPECT_FALSE(menu_open()) << menu->name;
    ASSERT_FALSE(faced.controls.empty()) << menu->name;
    for (size_t i = 0; i < faced.controls.size(); ++i) {
      const FacingControl& item = faced.controls[i];
      SCOPED_TRACE(std::string(menu->name) + ", " + item.name);
      // -2 remains if the script never gets as far as the reading, and -3 means no layer was in
      // front. Both differ from the -1 expected when nothing is lit, so neither failure can pass
      // for a grey item.
      int lit = -2;
      {
        Input input(tm);
        input.Up()
            .Move((item.box.x1 + item.box.x2) / 2, (item.box.y1 + item.box.y2) / 2)
            .Idle(2)
            .Then([&](Machine& m) { lit = m.facing.Front() ? m.facing.Front()->highlighted : -3; })
            .Down();
        // What the choice then does runs until the input runs out, ends the program, or fails
        // on this bare disk.
        try {
          ClickBar(menu->click_x, menu->click_y);
        } catch (const HostQuit&) {
        } catch (const ProgramEnd&) {
        } catch (const DosError&) {
        }
      }
      EXPECT_EQ(S().menu.MenuChoice != 0, item.enabled);
      EXPECT_EQ(lit, item.enabled ? static_cast<int>(i) : -1);
      EXPECT_FALSE(menu_open());
      // The chosen action may have left another picture or screen mode behind, so the next item
      // starts from a fresh graphics screen.
      M().screen.EnterGraphics();
    }
  }
}

TEST_F(MenusTest, APressOutsideEveryLiveItemClosesWithNoAction) {
  // The points aim at the gaps. Reboot's box covers y 19 to 27 and Exit Zef's starts at 30, so y
  // 28 lies between them; System's last item ends at y 57, above the press at 62. New... and
  // Delete.. are hit squarely, but they are grey.
  const struct {
    const MenuPlace& menu;
    int x, y;
    const char* what;
  } cases[] = {
      {kFile, 400, 200, "the desktop"},      {kFile, 30, 22, "New..."},
      {kFile, 30, 62, "Delete.."},          {kFile, 60, 74, "the separator"},
      {kFile, 17, 50, "the panel's left"},  {kFile, 142, 50, "the panel's right"},
      {kFile, 60, 98, "the panel's bottom"}, {kFile, 80, 5, "Edit"},
      {kFile, 30, 5, "its own title"},      {kOptions, 130, 42, "below the items"},
      {kOptions, 300, 100, "the desktop"},  {kControl, 400, 200, "the desktop"},
      {kControl, 190, 28, "between the items"}, {kSystem, 60, 62, "below the items"},
      {kSystem, 60, 32, "the separator"},   {kSystem, 400, 200, "the desktop"},
  };
  for (const auto& c : cases) {
    Input input(tm);
    input.Up().Move(c.x, c.y).Down();
    ClickBar(c.menu.click_x, c.menu.click_y);
    EXPECT_TRUE(input.done()) << c.menu.name << ", " << c.what;
    EXPECT_EQ(S().menu.MenuChoice, 0) << c.menu.name << ", " << c.what;
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << c.menu.name << ", " << c.what;
  }
}

TEST_F(MenusTest, OpenMenusDrawTheirPanelTitleItemsAndSeparator) {
  struct ItemText {
    const char* text;
    int x, y, colour;
  };
  const struct {
    const MenuPlace& menu;
    int title_x1, title_x2;  // 0, 0 for none
    std::vector<ItemText> items;
    int sep_x1, sep_y, sep_x2;  // 0, 0, 0 for none
  } cases[] = {
      {kFile, 17, 55,
       {{"New...", 21, 19, 8}, {"Open", 21, 29, 8}, {"Move...", 21, 39, 8}, {"Copy...", 21, 49, 8},
        {"Delete..", 21, 59, 8}, {"Run...", 21, 79, 0}},
       18, 73, 139},
      {kOptions, 115, 176, {{"Options...", 119, 19, 0}, {"Printer", 119, 29, 0}}, 0, 0, 0},
      {kControl, 187, 246, {{"Reboot", 190, 19, 0}, {"Exit Zef", 190, 30, 0}}, 0, 0, 0},
      {kSystem, 0, 0, {{"About Zef 2...", 4, 19, 0}, {"DOS Shell", 4, 39, 0}, {"Calculator", 4, 49, 0}}, 3, 32, 122},
  };
  for (const auto& c : cases) {
    Page open;
    Input input(tm);
    input.Up().Then([&](Machine&) { open = Snapshot(0); }).Move(400, 300).Down();
    ClickBar(c.menu.click_x, c.menu.click_y);
    const std::string name = c.menu.name;

    // File gives r = 142 and b = 98. Several probes sit where two strips meet, such as (141, 15),
    // still white, and (141, 16), already shadow, so a strip one pixel too long or too short is
    // caught.
    const int x = c.menu.panel_x, y = c.menu.panel_y, r = x + 125, b = y + 10 * c.menu.rows + 3;
    EXPECT_EQ(At(open, x, y + 5), 15) << name << ": left edge";
    EXPECT_EQ(At(open, x + 5, y), 15) << name << ": top edge";
    EXPECT_EQ(At(open, r, y), 0) << name << ": black right edge from the top";
    EXPECT_EQ(At(open, x + 124, y), 15) << name << ": the grey shadow starts a row lower";
    EXPECT_EQ(At(open, x + 124, y + 1), 8) << name << ": grey right shadow";
    EXPECT_EQ(At(open, x, b), 0) << name << ": black bottom edge";
    EXPECT_EQ(At(open, x + 1, b - 1), 8) << name << ": grey bottom shadow";
    EXPECT_EQ(At(open, x, b - 1), 15) << name << ": the grey shadow starts a column in";
    EXPECT_EQ(At(open, x + 123, b - 2), 7) << name << ": face";
    EXPECT_EQ(At(open, r + 1, y + 5), At(before, r + 1, y + 5)) << name << ": nothing right of the panel";
    EXPECT_EQ(At(open, x + 5, b + 1), At(before, x + 5, b + 1)) << name << ": nothing below the panel";

    if (c.title_x2 != 0) {
      EXPECT_EQ(At(open, c.title_x1, 0), kSelect) << name;
      EXPECT_EQ(At(open, c.title_x2, 14), kSelect) << name;
      EXPECT_EQ(At(open, c.title_x2 + 1, 0), 7) << name;
      EXPECT_EQ(At(open, c.title_x1 - 1, 14), 7) << name;
    } else {
      for (int bx = 0; bx < kScreenWidth; ++bx) ASSERT_EQ(At(open, bx, 0), At(before, bx, 0)) << name << ": bar untouched";
    }
    // The separator is two rows deep: the upper is grey up to sep_x2 - 1, the lower is grey at
    // sep_x1 alone, and the rest is white. For File that is x 18 to 139 on rows 73 and 74.
    if (c.sep_x2 != 0) {
      EXPECT_EQ(At(open, c.sep_x1, c.sep_y), 8) << name;
      EXPECT_EQ(At(open, c.sep_x2 - 1, c.sep_y), 8) << name;
      EXPECT_EQ(At(open, c.sep_x2, c.sep_y), 15) << name;
      EXPECT_EQ(At(open, c.sep_x1, c.sep_y + 1), 8) << name;
      EXPECT_EQ(At(open, c.sep_x1 + 1, c.sep_y + 1), 15) << name;
      EXPECT_EQ(At(open, c.sep_x2, c.sep_y + 1), 15) << name;
      EXPECT_EQ(At(open, c.sep_x2 + 1, c.sep_y), 7) << name;
    }
    // Each item's glyph pixels in its colour, on the panel's grey.
    auto& screen = M().screen;
    // Each text is drawn again by itself, white on grey, to serve as a mask. Where the mask is
    // white the menu's picture must have the item's colour, and elsewhere in the text's cells it
    // must have 7. "New..." covers 48 by 8 pixels.
    for (const ItemText& item : c.items) {
      screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 7);
      DrawText(item.text, static_cast<int16_t>(item.x), static_cast<int16_t>(item.y), 15);
      const Page glyphs = Snapshot(0);
      int lit = 0;
      for (int gy = item.y; gy < item.y + 8; ++gy)
        for (int gx = item.x; gx < item.x + 8 * static_cast<int>(std::string(item.text).size()); ++gx) {
          const bool on = At(glyphs, gx, gy) == 15;
          lit += on;
          ASSERT_EQ(At(open, gx, gy), on ? item.colour : 7) << name << ": " << item.text << " at " << gx << ", " << gy;
        }
      // With an empty mask the loop would check for nothing but bare grey, and an item that was
      // never drawn would pass.
      EXPECT_GT(lit, 0) << item.text;
    }
    // The masks have painted over page 0. Page 1 must still hold the desktop after the menu has
    // closed; if it does not, the assertion stops the test, because later cases compare with
    // before.
    screen.CopyPage(1, 0);
    ASSERT_TRUE(SamePage(Snapshot(0), before));
  }
}

TEST_F(MenusTest, PanelsPlayTheMenuSoundOnlyWhenSoundsIsOne) {
  tm.WriteFile("menu.wav", test::SquareWav(2000));
  test::InstallSoundCard(tm);
  S().settings.menusound = "menu.wav";
  // The values 0, 2 and -1 must all be silent, so the setting is matched against 1 and not merely
  // tested for nonzero.
  for (const int sounds : {1, 0, 2, -1}) {
    S().settings.sounds = static_cast<int16_t>(sounds);
    for (const MenuPlace* menu : {&kFile, &kOptions, &kControl, &kSystem}) {
      // A new meter for each opening counts that opening alone. A shared one would carry the
      // frames of the sounds == 1 round, which runs first, into the silent rounds.
      test::AudioMeter meter(tm);
      Input input(tm);
      // The sound plays out before the panel is drawn and tracked.
      input.Up().Idle(8).Move(400, 300).Down();
      ClickBar(menu->click_x, menu->click_y);
      EXPECT_TRUE(input.done());
      EXPECT_EQ(meter.SoundingFrames() > 0, sounds == 1) << menu->name << ", sounds " << sounds;
    }
  }
}

class MenuItemTest : public MenusTest {
 protected:
  // The item as a menu draws it.
  MenuItemTest() {
    M().screen.FilledBox(0, 20, 200, 60, 7);
    DrawText("Item", int16_t{kX}, kY, 0);
  }
  static constexpr int16_t kX = 40, kY = 30, kId = 4;
};

// Lighting the item takes a pointer at dx 1 to 117 and dy 1 to 7, but once lit it stays lit over
// dx 0 to 118 and dy 0 to 8. With kX = 40, a pointer placed at x 40 does not light it, yet one
// that moves there from the middle keeps it lit.
TEST_F(MenuItemTest, HighlightComesOnStrictlyInsideAndStaysOnTheEdges) {
  const struct {
    int dx, dy;
    bool enters;
  } cases[] = {
      {0, 4, false},  {1, 4, true},  {117, 4, true}, {118, 4, false},
      {50, 0, false}, {50, 1, true}, {50, 7, true},  {50, 8, false},
  };
  for (const auto& c : cases) {
    const Page grey = Snapshot(0);
    S().menu.MenuChoice = 0;
    M().mouse.MoveTo(kX + c.dx, kY + c.dy);
    Page lit;
    Input input(tm);
    // On a miss MenuItem returns without finishing the script, so done is false. On a hit it keeps
    // control until the move to (300, 300) takes the pointer off the item.
    input.Idle().Then([&](Machine&) { lit = Snapshot(0); }).Move(300, 300);
    MenuItem("Item", kX, kY, kId);
    EXPECT_EQ(input.done(), c.enters) << c.dx << ", " << c.dy;
    if (c.enters) {
      EXPECT_EQ(At(lit, kX - 2, kY - 2), kSelect) << "the box reaches two pixels left and up";
      EXPECT_EQ(At(lit, kX + 118, kY + 8), kSelect);
      EXPECT_EQ(At(lit, kX - 3, kY), 7);
      EXPECT_EQ(At(lit, kX + 119, kY), 7);
    }
    EXPECT_TRUE(SamePage(Snapshot(0), grey)) << c.dx << ", " << c.dy << ": the item is drawn back";
    EXPECT_EQ(S().menu.MenuChoice, 0);
  }

  // In at the middle, out to each edge and corner of the inclusive rectangle: the highlight stays.
  const std::pair<int, int> edges[] = {{0, 0}, {118, 8}, {0, 8}, {118, 0}, {60, 8}};
  for (auto [dx, dy] : edges) {
    // The pointer starts well inside, because from the edge itself the highlight would not come
    // on.
    M().mouse.MoveTo(kX + 50, kY + 4);
    Page lit;
    Input input(tm);
    input.Idle().Move(kX + dx, kY + dy).Then([&](Machine&) { lit = Snapshot(0); }).Down();
    MenuItem("Item", kX, kY, kId);
    EXPECT_TRUE(input.done());
    EXPECT_EQ(At(lit, kX - 2, kY - 2), kSelect) << dx << ", " << dy;
    EXPECT_EQ(S().menu.MenuChoice, kId) << "a press on the edge chooses, " << dx << ", " << dy;
    M().mouse.SetButton(0, false);
  }
}

// Titles are tried in the order File, Options, Control, System. A press on one that comes after
// the open menu's own opens it. A press on an earlier one, or on the menu's own, just closes the
// menu; ClickBar then returns with steps left over, so done is false.
TEST_F(MenusTest, APressOnALaterTitleWhileAMenuIsOpenOpensThatMenuAtOnce) {
  const struct {
    const MenuPlace& open;
    const MenuPlace& pressed;
    bool opens;  // only titles tested after the open menu's own
  } cases[] = {
      {kFile, kOptions, true},   {kFile, kControl, true},   {kFile, kSystem, true},
      {kOptions, kControl, true}, {kControl, kSystem, true}, {kControl, kFile, false},
      {kSystem, kFile, false},   {kOptions, kOptions, false},
  };
  for (const auto& c : cases) {
    Page next;
    Input input(tm);
    input.Up()
        .Move(c.pressed.click_x, c.pressed.click_y)
        .Down()
        .Up()
        .Then([&](Machine&) { next = Snapshot(0); })
        .Move(400, 200)
        .Down();
    ClickBar(c.open.click_x, c.open.click_y);
    const std::string what = std::string(c.open.name) + ", then " + c.pressed.name;
    EXPECT_EQ(input.done(), c.opens) << what;
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << what;
    if (c.opens) {
      EXPECT_TRUE(PanelShown(next, c.pressed)) << what;
      EXPECT_FALSE(PanelShown(next, c.open)) << what;
    }
    M().mouse.SetButton(0, false);
  }
}

TEST_F(MenusTest, ExitZefDrawsTheDotGridAndEndsTheProgram) {
  Input input(tm);
  input.Up().Move(200, 33).Down();
  try {
    ClickBar(kControl.click_x, kControl.click_y);
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  const Page dotted = Snapshot(0);
  EXPECT_EQ(M().screen.shown_page(), 0);
  EXPECT_EQ(M().screen.drawn_page(), 0);
  EXPECT_TRUE(SamePage(Snapshot(1), before));
  // The grid blackens the pixels whose x is a multiple of 4 on even rows: (4, 2) turns black,
  // while (2, 2) and (4, 1) keep the desktop's colour.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      ASSERT_EQ(At(dotted, x, y), (x % 4 == 0 && y % 2 == 0) ? 0 : At(before, x, y)) << x << ", " << y;
}

TEST_F(MenusTest, RebootConfirmedRestartsTheMachine) {
  Input input(tm);
  // The first press takes Reboot and the second lands on Yes at (200, 100). The restart has to
  // wait for the last Up; if it came on the press, a step would be left over and done would be
  // false.
  input.Up().Move(200, 22).Down().Up().Move(200, 100).Down().Up();
  EXPECT_THROW(ClickBar(kControl.click_x, kControl.click_y), MachineRestart);
  EXPECT_TRUE(input.done()) << "after the release on Yes";
}

TEST_F(MenusTest, DosShellRunsThePromptThenDrawsTheDesktopAfreshInTheShellDirectory) {
  std::filesystem::copy(ZEF_SAMPLE_DISK, tm.disk, std::filesystem::copy_options::recursive);
  ReadSettings();
  S().settings.sounds = 0;
  DrawDesktop();
  const Page desktop = Snapshot(0);
  M().screen.FilledBox(300, 100, 400, 200, 4);  // something on the screen that the redraw removes

  std::vector<std::string> rows;
  bool text_mode = false;
  Input input(tm);
  // The rows are read while the prompt waits, before the typing below starts. TextRow counts from
  // 1, so rows[0] is the top line of the screen.
  input.Up().Move(30, 42).Down().Up().Idle(2).Then([&](Machine& m) {
    text_mode = m.screen.mode() == ScreenMode::Text;
    for (int row = 1; row <= kTextRows; ++row) rows.push_back(TextRow(row));
  });
  // The cd moves the prompt to the root, so the directory check further down passes only if the
  // shell sets its own directory again.
  input.Type("cd \\").Key(13).Type("exit").Key(13);
  ClickBar(kSystem.click_x, kSystem.click_y);

  EXPECT_TRUE(input.done());
  EXPECT_TRUE(text_mode);
  ASSERT_EQ(rows.size(), size_t{kTextRows});
  EXPECT_EQ(rows[0], "Type 'EXIT' to return to Zef.");
  EXPECT_EQ(std::count(rows.begin() + 1, rows.end(), "C:\\ZEF>"), 1) << "the prompt below it";
  EXPECT_EQ(M().screen.mode(), ScreenMode::Graphics);
  EXPECT_EQ(M().dos.current_drive(), 'C');
  EXPECT_EQ(M().dos.CurrentDirectory('C'), "\\ZEF") << "the shell directory again, whatever the prompt changed";
  EXPECT_TRUE(SamePage(Snapshot(0), desktop));
  EXPECT_TRUE(SamePage(Snapshot(1), desktop));
}

TEST_F(MenusTest, ChoicesThatOpenABoxComeBackToTheDesktop) {
  const struct {
    const char* name;
    const MenuPlace& menu;
    int item_x, item_y;
    std::function<void(Input&)> close_box;
    std::function<bool(const Page&)> box_shown;
  } cases[] = {
      {"About", kSystem, 30, 22, [](Input& in) { in.Up().Idle().Move(400, 300).Down(); },
       [](const Page& p) { return At(p, 50, 50) == 15 && At(p, 500, 250) == 8; }},
      {"Reboot, cancelled", kControl, 200, 22, [](Input& in) { in.Up().Click(260, 100); },
       [](const Page& p) { return At(p, 189, 54) == 15 && At(p, 431, 125) == 8; }},
      {"Run... with an empty name", kFile, 30, 82, [](Input& in) { in.Up().Key(13); },
       [](const Page& p) { return At(p, 40, 40) == 15 && At(p, 452, 100) == 8; }},
  };
  for (const auto& c : cases) {
    Page box;
    Input input(tm);
    // The picture is taken right after the choosing press, when the menu must be gone and the box
    // drawn. Each case then adds the steps that shut its own box: a press for About, a click for
    // Reboot, Enter for Run.
    input.Up().Move(c.item_x, c.item_y).Down().Then([&](Machine&) { box = Snapshot(0); });
    c.close_box(input);
    ClickBar(c.menu.click_x, c.menu.click_y);
    EXPECT_TRUE(c.box_shown(box)) << c.name;
    EXPECT_FALSE(PanelShown(box, c.menu)) << c.name << ": the menu went before the box came";
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << c.name;
    M().mouse.SetButton(0, false);
  }
}

}  // namespace
}  // namespace zef
