#pragma once
// BMG pictures: text files of pixel colours (width, height, then the pixels row by row), drawn
// as they are read, so a picture of any size needs no memory.
#include <cstdint>
#include <string>

namespace zef {

// A name that lacks ".bmg" anywhere (in any case) gains it, in the caller's variable too.
void AddBmgExtension(std::string& name);

// Pixel (c, r), counted from 1, lands at (x + c, y + r); values of 16 and above are transparent.
void DrawBmg(std::string& name, int16_t x, int16_t y);
inline void DrawBmg(std::string&& name, int16_t x, int16_t y) { DrawBmg(name, x, y); }

// Pixel (c, r) lands at (c, r) and every value is plotted (above 15 draws 15).
void DrawBmgCorner(std::string& name);
inline void DrawBmgCorner(std::string&& name) { DrawBmgCorner(name); }

}  // namespace zef
