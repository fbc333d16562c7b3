#pragma once
// The opening of every test of the shell's drawing: a fresh machine and shell on the graphics
// screen in the default disk's look, and the names those tests use to look at pages.
#include "hosts/rig/default_look.h"
#include "support/input.h"
#include "support/page_compare.h"
#include "support/test_shell.h"

namespace zef {

using test::At;
using test::Input;
using test::Page;
using test::SamePage;
using test::Snapshot;

class DrawingTest : public test::ShellTest {
 protected:
  DrawingTest() { UseDefaultLook(tm.machine, tm.shell.settings); }
};

}  // namespace zef
