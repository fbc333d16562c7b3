#pragma once
// The frame a person sees: the shown page, the text cursor and the pointer, as inks.
#include <array>
#include <cstdint>
#include <vector>

#include "machine/mouse.h"
#include "machine/screen.h"

namespace zef {

// A pixel of the frame: a colour index 0..15, or one of the pointer's two fixed colours.
inline constexpr uint8_t kPointerBlack = 16, kPointerWhite = 17;
inline constexpr int kInkCount = 18;

// 640x350 inks: what the screen shows, the cursor when shown, the pointer on top when visible.
void ComposeFrame(const ScreenDevice& screen, const MouseDriver& mouse, bool cursor_shown,
                  std::vector<uint8_t>& inks);

// The colour of each ink: the palette's sixteen, then the pointer's black and white.
std::array<Rgb, kInkCount> InkColours(const ScreenDevice& screen);

}  // namespace zef
