#pragma once
// BMG pictures held in memory, for the tools: read with the shell's item reader exactly as the
// shell draws them, and written as the shell's own pictures are (one row a line, CR LF).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace zef::tools {

// More pixels than this are refused both ways: a picture the shell would take minutes to draw.
inline constexpr size_t kMaxPixels = size_t{1} << 24;
// The colour index that stands for a clear pixel in both directions.
inline constexpr uint8_t kClear = 16;

struct BmgPicture {
  int width = 0, height = 0;
  std::vector<int16_t> values;  // row by row, as many as were read
};

// Width, height, then width x height values from an open channel, as DrawBmg reads them. A file
// cut short or a number beyond 16 bits throws the shell's DosError (62, 6) with `picture` holding
// what came before it. A picture of more than kMaxPixels is error 7 before any value is read.
void ReadBmgPicture(int channel, BmgPicture& picture);

// The colour that DrawBmg gives a value: 0..15 for one it plots, kClear for one it leaves clear.
uint8_t DrawnColour(int16_t value);

// The text of a BMG picture of colour indices 0..15 and kClear: "w,h", then one line a row.
std::string BmgText(int width, int height, const std::vector<uint8_t>& indices);

// The default colour nearest to a colour, by the sum of squared differences; a tie goes to the
// lower index.
uint8_t NearestDefaultColour(Rgb colour);

}  // namespace zef::tools
