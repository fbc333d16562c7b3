/*
 * Runs ScreenSaver() on a patterned screen and judges it by its pixels. Each test queues its input
 * steps on an Input first, because ScreenSaver() returns only when one of them ends it; Then steps
 * take snapshots while it is still running. What was drawn is found by comparing two snapshots, so
 * the pattern's colours are kept apart from those of the letters and the trail. The fixture draws
 * the pattern and puts the pointer at a fixed start, and tests that loop must put the pointer back
 * themselves.
 */
#include "features/accessories/screen_saver.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/shell_state.h"
#include "gfx/chrome.h"
#include "support/drawing_test.h"

namespace zef {
namespace {

// Both titles are drawn again by WithBanner and compared pixel for pixel, so even the double
// spaces around the dash count.
constexpr const char* kRandomBlockTitle = "Random Block v.01  -  Zef 2 Screen Saver Collection";
constexpr const char* kSnoreTitle = "Snore v1.0  -  Zef 2 Screen Saver Collection";
// The snore letters are one pixel each, in colours that nothing else on the test screen has.
constexpr int kZ1 = 12, kZ2 = 13, kZ3 = 14;
constexpr int kStartX = 300, kStartY = 200;

// PixelWalk stands for the fallback: the cases below expect it for an empty setting and for a name
// that doesn't match.
enum class Saver { RandomBlock, Snore, PixelWalk };

// What each saver may paint over the pattern (colours 2 to 4) and the banner (0, 7, 8).
const std::set<int>& PaintOf(Saver saver) {
  // The letter and trail colours occur neither in the pattern nor in the banner, so painting one
  // always changes the pixel. The block colours are the ones already on the screen, so exchanging
  // two equal pixels leaves no trace.
  static const std::set<int> blocks{0, 2, 3, 4, 7, 8}, letters{kZ1, kZ2, kZ3}, walk{1, 15};
  return saver == Saver::RandomBlock ? blocks : saver == Saver::Snore ? letters : walk;
}

class SaverTest : public DrawingTest {
 protected:
  SaverTest() {
    S().settings.shell_directory = "c:\\zef";
    // Each picture is a size line, "1,1", followed by its single colour value, so one drawn letter
    // is exactly one pixel to look for.
    tm.WriteFile("zef/system/z1.bmg", "1,1\r\n" + std::to_string(kZ1) + "\r\n");
    tm.WriteFile("zef/system/z2.bmg", "1,1\r\n" + std::to_string(kZ2) + "\r\n");
    tm.WriteFile("zef/system/z3.bmg", "1,1\r\n" + std::to_string(kZ3) + "\r\n");
    // Colours 2 to 4 in patches three wide and two high: (7, 5) gives 2 + (2 + 2) % 3 = 3. A piece
    // of screen that has been moved therefore shows up against its new place.
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) M().screen.Pset(x, y, 2 + (x / 3 + y / 2) % 3);
    M().mouse.MoveTo(kStartX, kStartY);
    MouseShow();
  }

  static void Use(Saver saver) {
    S().settings.saver = saver == Saver::RandomBlock ? "randomblock" : saver == Saver::Snore ? "snore" : "";
  }

  // The colours of the pixels that differ between two pages.
  static std::set<int> Painted(const Page& before, const Page& after) {
    // Both pages must have the same size, as only the first one bounds the loop. A pixel repainted
    // in its old colour isn't counted.
    std::set<int> colours;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) colours.insert(after[i]);
    return colours;
  }

  // The screen as it stands with the banner drawn over it, page 0 left as it was.
  static Page WithBanner(const char* title) {
    // The screen is put back from this snapshot with Pset, so page 1 isn't needed as a store and
    // keeps what it held.
    const Page saved = Snapshot(0);
    DrawTitleBanner(title);
    const Page banner = Snapshot(0);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) M().screen.Pset(x, y, At(saved, x, y));
    return banner;
  }
};

// Apart from case the name must match exactly: "snore " with a trailing space and "random block"
// with an inner one both fall through to the pixel walk.
TEST_F(SaverTest, SettingChoosesTheSaverWithoutRegardToCase) {
  const struct {
    const char* setting;
    Saver saver;
  } cases[] = {
      {"randomblock", Saver::RandomBlock}, {"RandomBlock", Saver::RandomBlock}, {"SNORE", Saver::Snore},
      {"snore", Saver::Snore},             {"", Saver::PixelWalk},              {"-1", Saver::PixelWalk},
      {"random block", Saver::PixelWalk},  {"snore ", Saver::PixelWalk},
  };
  const Page screen = Snapshot(0);
  for (const auto& c : cases) {
    S().settings.saver = c.setting;
    const char* title = c.saver == Saver::RandomBlock ? kRandomBlockTitle : c.saver == Saver::Snore ? kSnoreTitle : nullptr;
    // The pixel walk has no title, so its run must start from the bare screen.
    const Page expected_start = title ? WithBanner(title) : screen;
    Page at_start, later;
    Input input(tm);
    // The first snapshot comes before any idling and must show the banner and nothing else; the
    // second shows what 250 idle steps have added.
    input.Then([&](Machine&) { at_start = Snapshot(0); })
        .Idle(250)
        .Then([&](Machine&) { later = Snapshot(0); })
        .Move(kStartX + 1, kStartY);
    ScreenSaver();
    EXPECT_TRUE(SamePage(at_start, expected_start)) << "'" << c.setting << "'";
    // Measured from the page with the banner, not from the bare screen, so the banner's own pixels
    // don't count as the saver's painting.
    const std::set<int> painted = Painted(expected_start, later);
    EXPECT_FALSE(painted.empty()) << "'" << c.setting << "'";
    for (int colour : painted) EXPECT_TRUE(PaintOf(c.saver).count(colour)) << "'" << c.setting << "': " << colour;
    EXPECT_TRUE(SamePage(Snapshot(0), screen)) << "'" << c.setting << "'";
    // Without this the next case's move to kStartX + 1 would go to where the pointer already is,
    // and no movement would end the saver.
    M().mouse.MoveTo(kStartX, kStartY);
  }
}

// A saver that ends early leaves steps unused, which is how a click that wrongly ended it would be
// noticed.
TEST_F(SaverTest, EndsOnTheSmallestMovementOrAKeyButNotOnAClick) {
  // Each script's last step is the one that must end the saver: if an earlier one did, steps are left.
  const struct {
    const char* what;
    std::function<void(Input&)> script;
  } ends[] = {
      {"a click, then a one-pixel move",
       [](Input& in) { in.Idle(3).Down().Idle(3).Up().Down(1).Idle(3).Up(1).Idle(3).Move(kStartX, kStartY + 1); }},
      {"a move left by one", [](Input& in) { in.Idle(5).Move(kStartX - 1, kStartY); }},
      {"a key", [](Input& in) { in.Idle(5).Key('q'); }},
  };
  for (Saver saver : {Saver::RandomBlock, Saver::Snore, Saver::PixelWalk}) {
    Use(saver);
    for (const auto& end : ends) {
      // The previous script may have left the pointer one pixel off, and these moves are measured
      // from the start position.
      M().mouse.MoveTo(kStartX, kStartY);
      Input input(tm);
      end.script(input);
      ScreenSaver();
      EXPECT_TRUE(input.done()) << S().settings.saver << ", " << end.what << ": " << input.left() << " steps left";
      // Matters for the 'q' script: the key that ends the saver must not be left for whoever reads
      // the keyboard next.
      EXPECT_TRUE(M().keyboard.empty()) << S().settings.saver << ", " << end.what;
    }
  }
}

TEST_F(SaverTest, KeyWaitingAtTheStartIsThrownAwayAndTheEndingKeyIsUsedUp) {
  for (Saver saver : {Saver::RandomBlock, Saver::Snore, Saver::PixelWalk}) {
    Use(saver);
    // Pushed before the call. If it ended the saver, the steps queued below would not run and
    // done() would be false.
    M().keyboard.Push('a');
    Input input(tm);
    // Both keys arrive within one step, so 'b' ends the saver while 'c' is already waiting behind
    // it. Finding 'c' afterwards shows that just one key was taken and the buffer wasn't flushed.
    input.Idle(5).Then([](Machine& m) {
      m.keyboard.Push('b');
      m.keyboard.Push('c');
    });
    ScreenSaver();
    EXPECT_TRUE(input.done()) << S().settings.saver << ": the waiting key ended it";
    // Reading 'c' also empties the buffer for the next saver in the loop.
    EXPECT_EQ(M().keyboard.Inkey(), "c") << S().settings.saver;
    EXPECT_TRUE(M().keyboard.empty()) << S().settings.saver;
  }
}

TEST_F(SaverTest, ScreenAndPointerComeBackExactly) {
  for (Saver saver : {Saver::RandomBlock, Saver::Snore, Saver::PixelWalk}) {
    Use(saver);
    // Page 1 holds something else beforehand: the saver takes its own copy of the screen.
    M().screen.FilledBox(100, 100, 140, 120, 9);
    // Page 1 now has colour 9 in the box while page 0 gets 6. A saver that restored from the old
    // page 1 would bring back the 9.
    M().screen.CopyPage(0, 1);
    M().screen.FilledBox(100, 100, 140, 120, 6);
    const Page before = Snapshot(0);
    Page during;
    // Starts as false so that a snapshot step that never ran fails the check as well.
    bool pointer_hidden = false;
    Input input(tm);
    // Thousands of swaps: a block past an edge would stop Random Block with error 5.
    input.Idle(250)
        .Then([&](Machine& m) {
          during = Snapshot(0);
          pointer_hidden = !m.mouse.pointer_visible();
        })
        .Move(kStartX + 2, kStartY - 3);
    ScreenSaver();
    EXPECT_FALSE(SamePage(during, before)) << S().settings.saver << ": nothing was drawn";
    EXPECT_TRUE(pointer_hidden) << S().settings.saver;
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << S().settings.saver;
    EXPECT_TRUE(M().mouse.pointer_visible()) << S().settings.saver;
    M().mouse.MoveTo(kStartX, kStartY);
  }
}

// Looks for z1 pixels and works out from each where the other two letters must be. Colour 12 comes
// from nothing else on this screen, so each such pixel marks one group.
TEST_F(SaverTest, SnoreDrawsItsThreeLettersInARisingDiagonal) {
  Use(Saver::Snore);
  Page during;
  Input input(tm);
  input.Idle(250).Then([&](Machine&) { during = Snapshot(0); }).Move(kStartX + 1, kStartY);
  ScreenSaver();
  // Pixel (1, 1) of z1 at (x, y) lands at (x + 1, y + 1); z2 goes to (x + 16, y - 14), z3 to (x + 34, y - 32).
  int groups = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (At(during, x, y) != kZ1) continue;
      // A -1 means the place is off the page and is skipped. For a z1 pixel at (10, 20), z2 is
      // expected at (26, 6), while z3 would be at (44, -12), above the screen.
      if (At(during, x + 16, y - 14) != -1) {
        EXPECT_EQ(At(during, x + 16, y - 14), kZ2) << x << "," << y;
      }
      if (At(during, x + 34, y - 32) != -1) {
        EXPECT_EQ(At(during, x + 34, y - 32), kZ3) << x << "," << y;
      }
      ++groups;
    }
  // Keeps the loop from passing with nothing found, and shows that the letters are drawn more than
  // once.
  EXPECT_GE(groups, 2);
  // By now the saver has put the screen back, so adding the banner rebuilds the page it started
  // from.
  for (int colour : Painted(WithBanner(kSnoreTitle), during)) EXPECT_TRUE(PaintOf(Saver::Snore).count(colour)) << colour;
}

// Collects the changed pixels, then floods from the first one. The trail is unbroken when the
// flood reaches as many pixels as were changed.
TEST_F(SaverTest, PixelWalkPaintsOneUnbrokenTrail) {
  Use(Saver::PixelWalk);
  const Page before = Snapshot(0);
  Page during;
  Input input(tm);
  input.Idle(100).Then([&](Machine&) { during = Snapshot(0); }).Move(kStartX + 1, kStartY);
  ScreenSaver();
  std::vector<bool> painted(before.size());
  size_t count = 0, first = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != during[i]) {
      if (count++ == 0) first = i;
      painted[i] = true;
    }
  // Has to stop the test on failure: with no painted pixel, `first` would still be 0 and the flood
  // would start from a pixel that isn't part of a trail.
  ASSERT_GT(count, 20u);
  // Every painted pixel is reached from the first one by steps of one pixel across or down.
  std::vector<size_t> todo{first};
  std::vector<bool> reached(before.size());
  // Pixels are marked when they are pushed, not when they are popped, so none is queued twice and
  // `found` counts each once.
  reached[first] = true;
  size_t found = 0;
  while (!todo.empty()) {
    const size_t i = todo.back();
    todo.pop_back();
    ++found;
    // Pages are stored row by row: with 640 columns, index 1290 is (10, 2).
    const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      // Must come before the index is computed, since x = 640 would otherwise turn into column 0
      // of the next row and join pixels that don't touch.
      if (nx < 0 || nx >= kScreenWidth || ny < 0 || ny >= kScreenHeight) continue;
      const size_t n = static_cast<size_t>(ny) * kScreenWidth + static_cast<size_t>(nx);
      if (painted[n] && !reached[n]) {
        reached[n] = true;
        todo.push_back(n);
      }
    }
  }
  EXPECT_EQ(found, count);
  for (int colour : Painted(before, during)) EXPECT_TRUE(colour == 1 || colour == 15) << colour;
}

}  // namespace
}  // namespace zef
