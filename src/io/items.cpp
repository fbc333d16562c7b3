#include "io/items.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/machine.h"

namespace zef {

namespace {

constexpr int kLineFeed = 10;
constexpr int kReturn = 13;
constexpr int kBlank = 32;
constexpr int kQuote = 34;
constexpr int kComma = 44;

// Long number items are gathered here, so that reading numbers allocates nothing per item.
std::string number_scratch;

DosFile& StartRead(int channel) {
  DosFile& file = M().dos.File(channel);
  if (file.AtEnd()) throw DosError(err::kInputPastEnd);
  return file;
}

void SkipBlanks(DosFile& file) {
  while (file.Peek() == kBlank) file.Get();
}

// After every item: blanks, then one comma or one CR with its LF.
void EndItem(DosFile& file) {
  SkipBlanks(file);
  const int next = file.Peek();
  if (next == kComma) {
    file.Get();
  } else if (next == kReturn) {
    file.Get();
    if (file.Peek() == kLineFeed) file.Get();
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

// A plain integer with its separator wholly in [at, end), as nearly every value of a picture is,
// read in place, moving `at` past it; anything else (and an overflow, to report it) takes the
// general road, told by kNotPlain. (An int, not an optional: the optional's flag byte costs a
// store-forwarding stall per value.)
constexpr int kNotPlain = -1 << 20;
[[gnu::always_inline]] inline int ReadPlainInteger(const char*& at, const char* end) {
  const char* p = at;
  // One or two digits and a comma, the usual picture value, first of all.
  if (end - p >= 3 && IsDigit(p[0])) {
    if (p[1] == ',') {
      at = p + 2;
      return p[0] - '0';
    }
    if (IsDigit(p[1]) && p[2] == ',') {
      at = p + 3;
      return (p[0] - '0') * 10 + (p[1] - '0');
    }
  }
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* first = p;
  int value = 0;
  while (p < end && IsDigit(*p) && p - first < 6) value = value * 10 + (*p++ - '0');
  if (p == first || p - first >= 6 || p >= end) return kNotPlain;
  if (*p != ' ' && *p != ',' && *p != '\r') return kNotPlain;
  while (p < end && *p == ' ') ++p;
  if (p >= end) return kNotPlain;
  if (*p == ',') {
    ++p;
  } else if (*p == '\r') {
    if (++p >= end) return kNotPlain;
    if (*p == '\n') ++p;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return kNotPlain;
  at = p;
  return value;
}

// The plain integers at the front of the file's buffer, up to `count` of them.
int ReadPlainIntegers(DosFile& file, int16_t* out, int count) {
  const std::string_view bytes = file.Buffered();
  const char* const begin = bytes.data();
  const char* at = begin;
  int read = 0;
  for (; read < count; ++read) {
    const int value = ReadPlainInteger(at, begin + bytes.size());
    if (value == kNotPlain) break;
    out[read] = static_cast<int16_t>(value);
  }
  file.Skip(static_cast<size_t>(at - begin));
  return read;
}

}  // namespace

std::string ReadItem(int channel) {
  DosFile& file = StartRead(channel);
  SkipBlanks(file);
  std::string item;
  if (file.Peek() == kQuote) {
    file.Get();
    for (int c = file.Get(); c != -1 && c != kQuote; c = file.Get())
      item.push_back(static_cast<char>(c));
  } else {
    for (int c = file.Peek(); c != -1 && c != kComma && c != kReturn; c = file.Peek()) {
      file.Get();
      if (c != kLineFeed) item.push_back(static_cast<char>(c));
    }
    while (!item.empty() && item.back() == ' ') item.pop_back();
  }
  EndItem(file);
  return item;
}

int16_t ReadNumber(int channel) {
  DosFile& file = StartRead(channel);
  if (file.mode() == FileMode::Input) {
    if (int16_t plain; ReadPlainIntegers(file, &plain, 1) == 1) return plain;
  }
  SkipBlanks(file);
  const auto ends_number = [](int c) {
    return c == -1 || c == kBlank || c == kComma || c == kReturn;
  };
  // Short items, nearly all of them, are gathered on the stack; longer ones go to the scratch text.
  char head[24];
  size_t length = 0;
  int c = file.Peek();
  for (; !ends_number(c) && length < sizeof head; c = file.Peek())
    head[length++] = static_cast<char>(file.Get());
  std::string_view item(head, length);
  if (!ends_number(c)) {
    number_scratch.assign(head, length);
    for (; !ends_number(c); c = file.Peek())
      number_scratch.push_back(static_cast<char>(file.Get()));
    item = number_scratch;
  }
  EndItem(file);
  return ToInt16(LeadingNumber(item));
}

int ReadPlainNumbers(int channel, int16_t* out, int count) {
  DosFile& file = M().dos.File(channel);
  return file.mode() == FileMode::Input ? ReadPlainIntegers(file, out, count) : 0;
}

std::string ReadLine(int channel) {
  DosFile& file = StartRead(channel);
  std::string line;
  for (int c = file.Get(); c != -1 && c != kReturn; c = file.Get())
    line.push_back(static_cast<char>(c));
  if (file.Peek() == kLineFeed) file.Get();
  return line;
}

void WriteLine(int channel, std::string_view line) {
  DosFile& file = M().dos.File(channel);
  file.Write(line);
  file.Write("\r\n");
}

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
