#pragma once
// What the screen shows, as pictures and text: the screenshots of the hosts and of the tests.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace zef {

// 640x350 colour indices of what is shown: in graphics mode the shown page, in text mode the
// 80x25 cells drawn with the 8x14 text font. The mouse pointer is never part of it.
std::vector<uint8_t> ShownIndices(const ScreenDevice& screen);

// A 640x350 palette PNG whose 16 entries are the current palette and whose pixels are the
// colour indices. Throws std::runtime_error when the file cannot be written.
void WritePng(const std::filesystem::path& path, const ScreenDevice& screen);

// In text mode the 25 rows of 80 characters as UTF-8 lines, each ending in "\n"; empty in
// graphics mode, which shows no text.
std::string TextDump(const ScreenDevice& screen);


// Reading such a PNG back: its pixels as palette indices (row by row) and its palette.
// Throws std::runtime_error when the file is missing or not a palette image.
std::vector<uint8_t> ReadPngIndices(const std::filesystem::path& path);
std::vector<Rgb> ReadPngPalette(const std::filesystem::path& path);

}  // namespace zef
