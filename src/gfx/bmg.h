#pragma once
// BMG pictures: text files of pixel colours (width, height, then the pixels row by row), drawn
// as they are read, so a picture of any size needs no memory.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

// The name with ".bmg" added, unless it holds ".bmg" anywhere already (in any case).
std::string WithBmgExtension(std::string_view name);

// Both return the name of the file they drew, with its ".bmg": a caller that keeps it finds the
// same file again.
// Pixel (c, r), counted from 1, lands at (x + c, y + r); values of 16 and above are transparent.
std::string DrawBmg(std::string_view name, int16_t x, int16_t y);
// Pixel (c, r) lands at (c, r) and every value is plotted (above 15 draws white).
std::string DrawBmgCorner(std::string_view name);

}  // namespace zef
