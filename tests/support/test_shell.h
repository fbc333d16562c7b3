#pragma once
// A fresh machine and a fresh shell for each test.
#include <gtest/gtest.h>

#include "base/shell_state.h"
#include "support/test_machine.h"

namespace zef::test {

struct TestShell : TestMachine {
  ShellState& shell = FreshShell();  // current from here on, as the machine is
};

// A test with its own machine and shell.
class ShellTest : public ::testing::Test {
 protected:
  TestShell tm;
};

}  // namespace zef::test
