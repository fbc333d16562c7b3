// The keyboard controller: the reset line pulsed through port 64h.
#include <gtest/gtest.h>

#include "machine/errors.h"
#include "machine/port_test.h"

namespace zef::test {
namespace {

using KeyboardControllerTest = PortTest;

TEST_F(KeyboardControllerTest, KeyboardControllerResetsTheMachineOnFEh) {
  EXPECT_EQ(In(0x64) & 0x02, 0) << "ready for a command";
  EXPECT_NO_THROW(Out(0x64, 0xAE));
  EXPECT_THROW(Out(0x64, 0xFE), MachineRestart);
}

}  // namespace
}  // namespace zef::test
