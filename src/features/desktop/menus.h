#pragma once
// The menu bar's titles and the four drop-down menus: panel, items, separator, and the two
// actions carried out inside the menus themselves (the DOS shell and leaving the shell).
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/facing.h"

namespace zef {

// Called while the left button is down; each title test reads the pointer afresh.
void MenuBarClick();
void FileMenu();
void OptionsMenu();
void ControlMenu();
void SystemMenu();
// Keyboard reach: the menu bar opened from a key, File first, the arrows going from menu to menu.
void MenuBarKeys();

// The bar's titles and the system menu's button, where a click opens each ("Edit" never opens).
std::vector<FacingControl> MenuBarFacing();

// A raised panel 126 pixels wide and 10 * rows + 4 high, after the menu sound.
void MenuPanel(int16_t x, int16_t y, int16_t rows);
// Tracks one live item while the pointer is on it; sets MenuChoice when the left button goes down.
void MenuItem(std::string_view text, int16_t x, int16_t y, int16_t id);

}  // namespace zef
