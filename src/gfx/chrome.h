#pragma once
// The window chrome beyond frames and panels: the application window of desktop items, the title
// banner, scroll bars, the engraved separator and the sunken white field. None touches the pointer.
#include <cstdint>
#include <string_view>

namespace zef {

// The application-window look; a colour above 15 fills the client area with the `window` setting.
// Does not record the window anywhere.
void DrawAppWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, std::string_view title,
                   int16_t colour);

// The grey banner across the top of the screen with the title centred on x = 320.
void DrawTitleBanner(std::string_view title);

// Kind 0: a vertical bar at column x from y to y_end; kind 1: a horizontal bar at row y from x to
// x_end; any other kind draws nothing.
void DrawScrollBar(int16_t kind, int16_t x, int16_t y, int16_t x_end, int16_t y_end, int16_t thumb);

// The engraved separator on rows y and y + 1.
void EtchedLine(int16_t x1, int16_t y, int16_t x2);

// A white field sunk into the panel around it, with its corners at (x1, y1) and (x2, y2).
void SunkenField(int x1, int y1, int x2, int y2);

}  // namespace zef
