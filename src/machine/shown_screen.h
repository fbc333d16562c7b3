#pragma once
// What the screen shows, as colour indices and as text: for screenshots, hosts and tests.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace zef {

// 640x350 colour indices of what is shown: in graphics mode the shown page, in text mode the
// 80x25 cells drawn with the 8x14 text font. The mouse pointer is never part of it.
std::vector<uint8_t> ShownIndices(const ScreenDevice& screen);

// In text mode the 25 rows of 80 characters as UTF-8 lines, each ending in "\n"; empty in
// graphics mode, which shows no text.
std::string TextDump(const ScreenDevice& screen);

}  // namespace zef
