#pragma once
// The machine's character patterns: the 8x8 table that the shell reads as the ROM does, and the
// 8x14 cells of the text mode.
#include <cstdint>

namespace zef {

// The 8x8 table laid out as the ROM segment FFA6h holds it: the byte for code c, row r (0 = top)
// is at offset 14 + 8 * c + r; bit 7 is the leftmost pixel and bit 0 is always blank.
inline constexpr int kRomFontOffset = 14;
const uint8_t* RomFontSegment();  // kRomFontOffset + 8 * 256 bytes
inline uint8_t RomFontRow(uint8_t code, int row) { return RomFontSegment()[kRomFontOffset + 8 * code + row]; }

// The text-mode glyph of a code: 14 rows, bit 7 leftmost.
const uint8_t* TextFontGlyph(uint8_t code);

}  // namespace zef
