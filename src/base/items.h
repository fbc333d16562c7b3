#pragma once
// The sequential reader of the shell's text files: items (comma- or line-separated values) and
// whole lines on an open channel.
#include <cstdint>
#include <filesystem>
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

// The host file that a read last found no characters left in (the cause of an error 62), or an
// empty path when none has.
const std::filesystem::path& FileReadPastEnd();
// True when a line of `bytes` ends with a line feed alone, which the reader takes for no line end.
bool HasLoneLineFeed(std::string_view bytes);

}  // namespace zef
