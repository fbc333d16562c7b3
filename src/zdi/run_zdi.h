#pragma once
// The ZDI script interpreter: one item in keyword position at a time, its fields read from the
// script's channel, and the window table that places later commands relative to earlier windows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

inline constexpr int kWindowNumbers = 301;  // window numbers 0..300

struct WindowOrigin {
  int16_t left = 0;
  int16_t top = 0;
};

struct ZdiState {
  // Kept for the whole run: every script sees what earlier WINDOW commands left here.
  std::array<WindowOrigin, kWindowNumbers> WindowOrigins{};
};

// Carries out the keyword `item` (any case), reading its fields from `channel`; anything that is
// not a keyword does nothing. A command naming a window outside 0..300 reads its fields and is
// ignored.
void RunZdi(const std::string& item, int channel);

// The application-window look; a colour above 15 fills the client area with the `window` setting.
// Neither hides the pointer nor records the window.
void DrawAppWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, std::string_view title,
                   int16_t colour);

}  // namespace zef
