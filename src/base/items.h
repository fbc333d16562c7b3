#pragma once
// The sequential reader of the shell's text files: items (comma- or line-separated values) and
// whole lines on an open channel.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

std::string ReadItem(int channel);  // the next text item; err::kInputPastEnd past the end
// The next number item, rounded to 16 bits; err::kInputPastEnd past the end, err::kOverflow.
int16_t ReadNumber(int channel);
// Reads up to `count` number items that are plain integers already buffered, as ReadNumber would,
// and returns how many; whatever comes next (another kind of item, the end of the buffer, an
// error) is left for ReadNumber.
int ReadPlainNumbers(int channel, int16_t* out, int count);
// Up to the next carriage return; err::kInputPastEnd past the end.
std::string ReadLine(int channel);
void WriteLine(int channel, std::string_view line);  // the line, then CR LF

}  // namespace zef
