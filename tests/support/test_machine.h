#pragma once
// A fresh machine for each test: the headless rig, drive C: on a scratch folder.
#include <gtest/gtest.h>

#include "hosts/rig/headless_rig.h"

namespace zef::test {

using TestMachine = HeadlessRig;

// A test with its own machine.
class MachineTest : public ::testing::Test {
 protected:
  TestMachine tm;
};

}  // namespace zef::test
