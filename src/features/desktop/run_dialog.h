#pragma once
// The Run dialog: a name typed into the text-entry dialog opens a ZDI window, runs a program or
// opens TextEdit, by its extension.
#include <string>

namespace zef {

void RunDialog();

// Runs the ZDI script `name` over a fresh page 1 backup, then waits for a left press (not for its
// release) and restores the desktop.
void OpenZdi(const std::string& name);

}  // namespace zef
