/*
 * Holds the pointer behind S(): constructing a shell sets it, and SetCurrentShell can redirect it.
 */
#include "base/shell_state.h"

#include "util/abort_with.h"

namespace zef {

namespace {
ShellState* current = nullptr;
}

ShellState::ShellState() { current = this; }
ShellState::~ShellState() {
  // Destroying a shell that is no longer current leaves the newer one in place.
  if (current == this) current = nullptr;
}

ShellState& S() {
  if (current == nullptr) [[unlikely]] AbortWith("S() with no current shell: make a ShellState before the shell runs");
  return *current;
}
void SetCurrentShell(ShellState* shell) { current = shell; }

}  // namespace zef
