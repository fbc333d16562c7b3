#include "base/items.h"

#include "base/numbers.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

namespace {

constexpr int kLineFeed = 10;
constexpr int kReturn = 13;
constexpr int kBlank = 32;
constexpr int kQuote = 34;
constexpr int kComma = 44;

// Long number items are gathered here, so that reading numbers allocates nothing per item.
std::string number_scratch;

std::filesystem::path read_past_end;

DosFile& StartRead(int channel) {
  DosFile& file = M().dos.File(channel);
  if (file.AtEnd()) {
    read_past_end = file.host_path();
    throw DosError(err::kInputPastEnd);
  }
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

const std::filesystem::path& FileReadPastEnd() { return read_past_end; }

bool HasLoneLineFeed(std::string_view bytes) {
  for (size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
    if (at == 0 || bytes[at - 1] != '\r') return true;
  return false;
}

}  // namespace zef
