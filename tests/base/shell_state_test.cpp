#include <gtest/gtest.h>

#include "base/shell_state.h"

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

}  // namespace
}  // namespace zef
