#pragma once
// The text cursor blinks as the display adapter's did, 16 frames on and 16 off.
#include <cstdint>

#include "machine/screen.h"

namespace zef {

inline constexpr uint64_t kCursorBlinkMicros = 16 * 1000000 / 60;

bool CursorShown(const ScreenDevice& screen, uint64_t now);

// When the cursor next turns on or off.
inline uint64_t NextCursorBlink(uint64_t now) { return (now / kCursorBlinkMicros + 1) * kCursorBlinkMicros; }

}  // namespace zef
