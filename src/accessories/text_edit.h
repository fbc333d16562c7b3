#pragma once
// TextEdit: a banner, then an empty full-screen window with scroll bars that any key closes.
#include <cstdint>
#include <string_view>

namespace zef {

void TextEdit();

// The grey banner across the top of the screen with the title centred on x = 320. Does not touch
// the pointer.
void DrawTitleBanner(std::string_view title);

// Kind 0: a vertical bar at column x from y to y_end; kind 1: a horizontal bar at row y from x to
// x_end; any other kind draws nothing. Does not touch the pointer.
void DrawScrollBar(int16_t kind, int16_t x, int16_t y, int16_t x_end, int16_t y_end, int16_t thumb);

// Waits for one key (an extended key counts as one) and throws it away.
void WaitAnyKey();

}  // namespace zef
