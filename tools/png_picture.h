#pragma once
// PNG files of any size and kind for the tools, through libpng.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace zef::tools {

// What is wrong with a picture file, said for the person who made it.
struct PictureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, row by row
};

// Any PNG (grey, grey and alpha, palette, RGB, RGBA, any depth, interlaced or not) as 8-bit RGBA.
// `max_pixels` and a width or height above 32767 are refused before anything is decoded.
RgbaPicture ReadPng(const std::filesystem::path& path, size_t max_pixels);

// A palette PNG: one index a pixel into `palette`, whose entry i has the alpha alpha[i] (255
// when alpha is shorter).
void WritePalettePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<Rgb>& palette, const std::vector<uint8_t>& alpha);

bool HasPngSignature(const std::filesystem::path& path);

}  // namespace zef::tools
