#pragma once
// The Options dialog: the wallpaper on its Background page and the idle time before the screen
// saver on its Screen Saver page; "Ok" writes every setting the dialog changed to zef2.ini.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

void OptionsDialog();

// A tab 8 pixels a character plus 10 wide and 15 high, open at the bottom. Does not touch the
// pointer.
void DrawTab(int16_t x, int16_t y, std::string_view label);

// The blank time in minutes as the Screen Saver page shows it: 150 seconds give " 2.5".
std::string MinutesText(float blanktime);

}  // namespace zef
