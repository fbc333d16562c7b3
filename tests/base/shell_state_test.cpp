#include <gtest/gtest.h>

#include "base/shell_state.h"
#include "hosts/rig/headless_rig.h"

namespace zef {
namespace {

// As with M(): with no shell made, S() stops with a message naming the shell.
TEST(CurrentShellDeathTest, NoneSetAbortsNamingTheShell) {
  EXPECT_DEATH(
      {
        SetCurrentShell(nullptr);
        (void)S();
      },
      "S\\(\\) with no current shell");
}

TEST(CurrentShellDeathTest, AShellGoneLeavesNoneCurrent) {
  EXPECT_DEATH(
      {
        { ShellState shell; S().menu.MenuChoice = 1; }
        (void)S();
      },
      "S\\(\\) with no current shell");
}

// The rig makes its next shell where its last one was: nothing of the last is left in it, and it
// is current.
TEST(RigShell, AFreshShellKeepsNothingOfTheLast) {
  HeadlessRig rig(HeadlessRig::Disk::None);
  ShellState& first = rig.FreshShell();
  first.settings.bc1 = 4;
  first.settings.saver = "stars";
  first.dir.FileNames[1] = std::string(100, 'x');
  first.dir.FileCount = 1;
  first.zdi.WindowOrigins[7] = {10, 20};
  first.loop.last_clock = "12:00";
  SetCurrentShell(nullptr);
  ShellState& next = rig.FreshShell();
  EXPECT_EQ(&S(), &next);
  EXPECT_EQ(next.settings.bc1, -1);
  EXPECT_EQ(next.settings.saver, "-1");
  EXPECT_EQ(next.dir.FileNames[1], "");
  EXPECT_EQ(next.dir.FileCount, 0);
  EXPECT_EQ(next.zdi.WindowOrigins[7].left, 0);
  EXPECT_EQ(next.loop.last_clock, "");
}

}  // namespace
}  // namespace zef
