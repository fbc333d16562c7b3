#include "base/numbers.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zef {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Four digits make a 16-bit integer and eight a 32-bit one, both read as signed.
double HexNumber(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) throw DosError(err::kOverflow);
  }
  if (value <= 0xFFFFu) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The decimal part after the sign: digits, one point, digits, and an exponent only when digits
// follow its letter (7E reads as 7).
double DecimalNumber(std::string_view text) {
  size_t end = 0;
  uint64_t whole = 0;
  size_t digits = 0;
  while (end < text.size() && IsDigit(text[end])) {
    if (digits < 18) whole = whole * 10 + static_cast<uint64_t>(text[end] - '0');
    ++digits;
    ++end;
  }
  bool plain = true;
  if (end < text.size() && text[end] == '.') {
    plain = false;
    ++end;
    while (end < text.size() && IsDigit(text[end])) {
      ++end;
      ++digits;
    }
  }
  if (digits == 0) return 0;
  bool basic_exponent = false;
  if (end < text.size()) {
    const char letter = text[end];
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
      size_t at = end + 1;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
      if (at < text.size() && IsDigit(text[at])) {
        while (at < text.size() && IsDigit(text[at])) ++at;
        end = at;
        plain = false;
        basic_exponent = letter == 'D' || letter == 'd';
      }
    }
  }
  if (plain && digits <= 15) return static_cast<double>(whole);

  std::string copy(text.substr(0, end));
  if (basic_exponent) {
    for (char& c : copy) {
      if (c == 'D' || c == 'd') c = 'e';
    }
  }
  // strtod, not from_chars: every library we build with has it for floating point. The text is
  // plain digits by now, and the shell never changes the C locale.
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE) {
    // Too small reads as 0; too large is an overflow, as BASIC has it.
    if (std::isinf(value)) throw DosError(err::kOverflow);
    return 0;
  }
  return value;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  text.remove_prefix(start);
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    return HexNumber(text.substr(2));
  }
  const bool negative = text[0] == '-';
  if (negative || text[0] == '+') text.remove_prefix(1);
  const double value = DecimalNumber(text);
  return negative ? -value : value;
}

int16_t ToInt16(double value) {
  // Halves go to the even neighbour: the default rounding mode of the processor.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -32768 && rounded <= 32767)) throw DosError(err::kOverflow);
  return static_cast<int16_t>(rounded);
}

std::string NumberText(double value) {
  if (!(std::fabs(value) <= FLT_MAX)) throw DosError(err::kOverflow);
  const float single = static_cast<float>(value);
  if (single == 0) return " 0";

  // Seven significant digits as d.dddddde+XX, then the trailing zeros dropped.
  char scientific[32];
  // printf, not to_chars: every library we build with has its precision for floating point.
  const int written = std::snprintf(scientific, sizeof scientific, "%.6e", static_cast<double>(std::fabs(single)));
  const std::string_view form(scientific, static_cast<size_t>(written));
  const size_t e_at = form.find('e');
  std::string digits;
  digits.push_back(form[0]);
  digits.append(form.substr(2, e_at - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::from_chars(form.data() + e_at + (form[e_at + 1] == '+' ? 2 : 1), form.data() + form.size(),
                  exponent);
  const int k = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point

  std::string text(1, single < 0 ? '-' : ' ');
  if (point > 7 || (point <= 0 && k - point > 7)) {
    text += digits[0];
    if (k > 1) text.append(".").append(digits, 1);
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
  } else if (point <= 0) {
    text.append(".").append(static_cast<size_t>(-point), '0').append(digits);
  } else if (point >= k) {
    text.append(digits).append(static_cast<size_t>(point - k), '0');
  } else {
    text.append(digits, 0, static_cast<size_t>(point))
        .append(".")
        .append(digits, static_cast<size_t>(point));
  }
  return text;
}

}  // namespace zef
