#pragma once
// The number rules used everywhere: reading the number a text starts with, rounding to 16 bits,
// 16-bit integer sums, and writing a number as text.
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/errors.h"

namespace zef {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of a text (decimal with sign, point and exponent, or &H hex); 0 when
// the text does not start with one.
double LeadingNumber(std::string_view text);
// Rounds to the nearest integer, a half to the even neighbour; err::kOverflow outside
// -32768..32767.
int16_t ToInt16(double value);
// A sum of 16-bit integers as the shell's integer arithmetic keeps it: err::kOverflow
// outside -32768..32767.
inline int16_t Int16Sum(int sum) {
  if (sum < -32768 || sum > 32767) throw DosError(err::kOverflow);
  return static_cast<int16_t>(sum);
}
// A number in decimal: a leading blank when 0 or positive, the minus sign when negative.
std::string NumberText(double value);

}  // namespace zef
