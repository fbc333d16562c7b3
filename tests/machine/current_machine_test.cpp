#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "machine/machine.h"

namespace zef {
namespace {

// The shell's routines reach the machine through M(): without one they must stop with a message
// that names what is missing, never run on through a null machine.
TEST(CurrentMachineDeathTest, NoneSetAbortsNamingTheMachine) {
  EXPECT_DEATH(
      {
        SetCurrentMachine(nullptr);
        (void)M();
      },
      "M\\(\\) with no current machine");
}

TEST(CurrentMachineDeathTest, AMachineGoneLeavesNoneCurrent) {
  EXPECT_DEATH(
      {
        {
          HeadlessHost host;
          Machine machine(host);
          M().keyboard.Clear();
        }
        (void)M();
      },
      "M\\(\\) with no current machine");
}

}  // namespace
}  // namespace zef
