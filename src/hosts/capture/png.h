#pragma once
// Screenshots as palette PNG files, and reading them back for the tests.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace zef {

// A 640x350 palette PNG whose 16 entries are the current palette and whose pixels are the
// colour indices. Throws std::runtime_error when the file cannot be written.
void WritePng(const std::filesystem::path& path, const ScreenDevice& screen);

// Reading such a PNG back: its pixels as palette indices (row by row) and its palette.
// Throws std::runtime_error when the file is missing or not a palette image.
std::vector<uint8_t> ReadPngIndices(const std::filesystem::path& path);
std::vector<Rgb> ReadPngPalette(const std::filesystem::path& path);

}  // namespace zef
