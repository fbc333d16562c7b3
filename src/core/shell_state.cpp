/*
 * S() needs a shell set beforehand through SetCurrentShell, since the pointer starts out null.
 */
#include "core/shell_state.h"

namespace zef {

namespace {
ShellState* current = nullptr;
}

ShellState& S() { return *current; }
void SetCurrentShell(ShellState* shell) { current = shell; }

}  // namespace zef
