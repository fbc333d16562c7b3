#pragma once
// The Run dialog: a name typed into the text-entry dialog opens a ZDI window, runs a program or
// opens TextEdit, by its extension.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

// A window with a one-line field `width` characters wide taking up to `maxlen` characters, ended
// by Enter or "Ok". Does not save or restore the screen.
std::string InputBox(int16_t x, int16_t y, int16_t width, int16_t maxlen, std::string_view title);

void RunDialog();

// Runs the ZDI script `name` over a fresh page 1 backup, then waits for a left press (not for its
// release) and restores the desktop.
void OpenZdi(const std::string& name);

}  // namespace zef
