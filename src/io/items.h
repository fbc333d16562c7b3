#pragma once
// The sequential reader of the shell's text files: items (comma- or line-separated values) and
// whole lines on an open channel, and the number rules used everywhere.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

std::string ReadItem(int channel);     // the next text item; 62 past the end
int16_t ReadNumber(int channel);       // the next number item, rounded to 16 bits; 62, 6
// Reads up to `count` number items that are plain integers already buffered, as ReadNumber would,
// and returns how many; whatever comes next (another kind of item, the end of the buffer, an
// error) is left for ReadNumber.
int ReadPlainNumbers(int channel, int16_t* out, int count);
std::string ReadLine(int channel);     // up to the next carriage return; 62 past the end
void WriteLine(int channel, std::string_view line);  // the line, then CR LF

// The number at the start of a text (decimal with sign, point and exponent, or &H hex); 0 when
// the text does not start with one.
double LeadingNumber(std::string_view text);
// Rounds to the nearest integer, a half to the even neighbour; 6 outside -32768..32767.
int16_t ToInt16(double value);
// A number in decimal: a leading blank when 0 or positive, the minus sign when negative.
std::string NumberText(double value);

}  // namespace zef
