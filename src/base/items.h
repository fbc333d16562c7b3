#pragma once
// The sequential reader of the shell's text files: items (comma- or line-separated values) and
// whole lines on an open channel.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers.h"

namespace zef {

std::string ReadItem(int channel);     // the next text item; 62 past the end
int16_t ReadNumber(int channel);       // the next number item, rounded to 16 bits; 62, 6
// Reads up to `count` number items that are plain integers already buffered, as ReadNumber would,
// and returns how many; whatever comes next (another kind of item, the end of the buffer, an
// error) is left for ReadNumber.
int ReadPlainNumbers(int channel, int16_t* out, int count);
std::string ReadLine(int channel);     // up to the next carriage return; 62 past the end
void WriteLine(int channel, std::string_view line);  // the line, then CR LF

}  // namespace zef
