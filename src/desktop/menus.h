#pragma once
// The menu bar's titles and the four drop-down menus: panel, items, separator, and the two
// actions carried out inside the menus themselves (the DOS shell and leaving the shell).
#include <cstdint>
#include <string_view>

namespace zef {

struct MenuState {
  int16_t MenuChoice = 0;  // id of the item chosen in the open menu; 0 for none
};

// Called while the left button is down; the title tests read the pointer afresh.
void MenuBarClick(int16_t x, int16_t y);
void FileMenu();
void OptionsMenu();
void ControlMenu();
void SystemMenu();

// A raised panel 126 pixels wide and 10 * rows + 4 high, after the menu sound.
void MenuPanel(int16_t x, int16_t y, int16_t rows);
// Tracks one live item while the pointer is on it; sets MenuChoice when the left button goes down.
void MenuItem(std::string_view text, int16_t x, int16_t y, int16_t id);
// The engraved separator on rows y and y + 1.
void EtchedLine(int16_t x1, int16_t y, int16_t x2);

// Hide the pointer, put the page 1 backup back on page 0, show the pointer.
void RestoreDesktop();

}  // namespace zef
