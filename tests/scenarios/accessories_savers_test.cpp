// The screen savers started from the desktop by the hot corner and by the idle time, and ended
// by the mouse or a key, as a person meets them.
#include <gtest/gtest.h>

#include <string>

#include "gfx/chrome.h"
#include "scenarios/accessories_run.h"
#include "support/test_shell.h"

namespace zef::test {
namespace {

constexpr Area kBanner{0, 0, 639, 16};

// How many pixels of the banner over the desktop the shot shows: savers go on drawing over it.
double BannerShare(const Page& shot, const Page& desk, const char* title) {
  TestShell tm;
  M().screen.EnterGraphics();
  for (int y = kBanner.y1; y <= kBanner.y2; ++y)
    for (int x = kBanner.x1; x <= kBanner.x2; ++x) M().screen.Pset(x, y, At(desk, x, y));
  DrawTitleBanner(title);
  const Page banner = Snapshot(0);
  int same = 0;
  for (int y = kBanner.y1; y <= kBanner.y2; ++y)
    for (int x = kBanner.x1; x <= kBanner.x2; ++x) same += At(shot, x, y) == At(banner, x, y);
  return same / static_cast<double>(kScreenWidth * (kBanner.y2 + 1));
}

using SaverRun = AccessoryRun;

TEST_F(SaverRun, HotCornerStartsRandomBlockAndTheSmallestMoveEndsIt) {
  // The sample disk's saver is Random Block, with the hot corner on.
  const Finished f = Run("move 639 0\nwait 0.1\nshot start.png\nwait 2\nshot later.png\nclick 639 0\nwait 0.5\n"
                         "shot clicked.png\nmove 638 0\nwait 0.3\nshot end.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page desk = Shot("desk.png");
  EXPECT_GT(BannerShare(Shot("start.png"), desk, "Random Block v.01  -  Zef 2 Screen Saver Collection"), 0.9);
  // Blocks have moved below the banner, and a click in the corner left the saver running.
  EXPECT_FALSE(SamePage(Shot("later.png"), Shot("start.png"), {kBanner}));
  EXPECT_FALSE(SamePage(Shot("clicked.png"), Shot("later.png")));
  EXPECT_TRUE(SamePage(Shot("end.png"), desk, {kClock, kReadout}));
}

TEST_F(SaverRun, IdleTimeStartsSnoreAgainAfterAKeyUntilThePointerMoves) {
  SetIni(WithLine(IniWith("saver=randomblock", "saver=SNORE"), "blanktime=300", "blanktime=2"));
  const char* title = "Snore v1.0  -  Zef 2 Screen Saver Collection";
  const Finished f = Run("wait 1\nshot idle.png\nwait 20\nshot snore.png\nkey a\nwait 0.05\nshot again.png\n"
                         "move 320 176\nwait 0.3\nshot end.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page desk = Shot("desk.png"), snore = Shot("snore.png"), again = Shot("again.png");
  EXPECT_TRUE(SamePage(Shot("idle.png"), desk, {kClock, kReadout}));
  EXPECT_GT(BannerShare(snore, desk, title), 0.9);
  EXPECT_FALSE(SamePage(snore, desk, {kBanner}));
  // The key ended it and the screen came back, but the idle time is still up: it starts afresh.
  EXPECT_GT(BannerShare(again, desk, title), 0.99);
  EXPECT_TRUE(SamePage(again, desk, {kBanner}));
  EXPECT_TRUE(SamePage(Shot("end.png"), desk, {kClock, kReadout}));
}

}  // namespace
}  // namespace zef::test
