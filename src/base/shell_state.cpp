/*
 * Keeps the current shell, the last one made or set, which must exist before S() is called.
 */
#include "base/shell_state.h"

namespace zef {

namespace {
ShellState* current = nullptr;
}

ShellState::ShellState() { current = this; }
ShellState::~ShellState() {
  // A shell made or set later stays current.
  if (current == this) current = nullptr;
}

ShellState& S() { return *current; }
void SetCurrentShell(ShellState* shell) { current = shell; }

}  // namespace zef
