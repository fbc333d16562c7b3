#include "machine/dos/system_commands.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "machine/clock.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// Splits "12-31-92" at any of `separators` into its numbers; nothing when a part is not digits
// or there are more than `most` parts.
std::optional<std::vector<int>> Numbers(std::string_view text, std::string_view separators, size_t most) {
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find_first_of(separators, start), text.size());
    const std::string_view part = text.substr(start, end - start);
    if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    int value = 0;
    for (const char c : part) value = value * 10 + (c - '0');
    numbers.push_back(value);
    if (numbers.size() > most) return std::nullopt;
    if (end == text.size()) return numbers;
    start = end + 1;
  }
}

// An ON or OFF setting: shown when no word is given, set by ON or OFF, refused otherwise.
void OnOffSetting(CommandContext& ctx, std::string_view name, bool& setting) {
  const std::string word = ToUpperAscii(Trimmed(ctx.tail));
  if (word.empty()) {
    ctx.out.Line(std::string(name) + (setting ? " is on" : " is off"));
  } else if (word == "ON" || word == "OFF") {
    setting = word == "ON";
  } else {
    CommandMessage("Must specify ON or OFF");
  }
}

// DATE and TIME: the value given, or the current one shown and a new one asked for until it is
// valid or nothing is typed.
template <typename Value>
void SetFromLine(CommandContext& ctx, std::string_view current, std::string_view ask, std::string_view invalid,
                 std::optional<Value> (*parse)(std::string_view), void (*set)(Value)) {
  std::string given(Trimmed(ctx.tail));
  if (given.empty()) ctx.out.Line(current);
  for (;;) {
    if (!given.empty()) {
      if (const std::optional<Value> value = parse(given)) {
        set(*value);
        return;
      }
      ctx.out.Line(invalid);
    }
    ctx.out.Text(ask);
    const std::optional<std::string> line = ReadConsoleLine();
    ConsoleFreshLine();
    if (!line) return;
    given = std::string(Trimmed(*line));
    if (given.empty()) return;
  }
}

uint32_t Fnv1a(uint32_t hash, uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    hash = (hash ^ static_cast<uint32_t>(value >> (8 * i) & 0xFF)) * 16777619u;
  }
  return hash;
}

// The serial number of a drive: drawn from the identity of its host folder, so that it stays
// the same from one run to the next and nothing is written to the drive for it.
uint32_t SerialNumber(char letter) {
  const std::optional<DirEntry> root = M().dos.Entry(std::string{letter, ':', '\\'});
  struct stat st {};
  if (!root || ::stat(root->host_path.c_str(), &st) != 0) return 0;
  return Fnv1a(Fnv1a(2166136261u, static_cast<uint64_t>(st.st_dev)), static_cast<uint64_t>(st.st_ino));
}

}  // namespace

std::optional<int> ParseDosDate(std::string_view text) {
  const std::optional<std::vector<int>> parts = Numbers(text, "-/.", 3);
  if (!parts || parts->size() != 3) return std::nullopt;
  int year = (*parts)[2];
  const size_t year_digits = text.size() - text.find_last_of("-/.") - 1;
  if (year_digits <= 2) {
    year += year >= 80 ? 1900 : 2000;
  } else if (year_digits != 4) {
    return std::nullopt;
  }
  return Clock::DayOf(year, (*parts)[0], (*parts)[1]);
}

std::optional<double> ParseDosTime(std::string_view text) {
  std::string lower = ToLowerAscii(text);
  std::optional<bool> afternoon;
  for (const std::string_view suffix : {"am", "pm", "a", "p"}) {
    if (lower.size() > suffix.size() && lower.ends_with(suffix)) {
      afternoon = suffix[0] == 'p';
      lower.resize(lower.size() - suffix.size());
      break;
    }
  }
  std::string_view rest = Trimmed(lower);
  // Hundredths follow a "." after the seconds; before them "." separates as ":" does.
  const std::optional<std::vector<int>> parts = Numbers(rest, ":.", 4);
  if (!parts) return std::nullopt;
  const std::vector<int>& p = *parts;
  int hour = p[0];
  const int minute = p.size() > 1 ? p[1] : 0, second = p.size() > 2 ? p[2] : 0, hundredths = p.size() > 3 ? p[3] : 0;
  if (afternoon) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (*afternoon ? 12 : 0);
  }
  if (hour > 23 || minute > 59 || second > 59 || hundredths > 99) return std::nullopt;
  return hour * 3600.0 + minute * 60.0 + second + hundredths / 100.0;
}

std::string DosDateText(const Clock::Date& d) {
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d-%02d-%04d", kDays[d.weekday].data(), d.month, d.day, d.year);
  return text;
}

std::string DosTimeText(double seconds) {
  const auto hundredths = static_cast<long>(std::floor(seconds * 100.0)) % (24L * 3600 * 100);
  const long hour = hundredths / 360000;
  char text[32];
  std::snprintf(text, sizeof text, "%2ld:%02ld:%02ld.%02ld%c", hour % 12 == 0 ? 12 : hour % 12,
                hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100, hour < 12 ? 'a' : 'p');
  return text;
}

void CommandVol(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 0, 1)) return;
  Dos& dos = M().dos;
  char letter = dos.current_drive();
  if (!a.words.empty()) {
    const std::string& word = a.words[0];
    if (word.size() != 2 || word[1] != ':' || !dos.HasDrive(ToUpperAscii(word)[0])) {
      CommandMessage("Invalid drive specification");
      return;
    }
    letter = ToUpperAscii(word)[0];
  }
  const uint32_t serial = SerialNumber(letter);
  char number[16];
  std::snprintf(number, sizeof number, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  ctx.out.Line("");
  // The drives are host folders, which hold no label.
  ctx.out.Line(std::string(" Volume in drive ") + letter + " has no label");
  ctx.out.Line(std::string(" Volume Serial Number is ") + number);
}

void CommandDate(CommandContext& ctx) {
  SetFromLine<int>(ctx, "Current date is " + DosDateText(M().clock.Today()), "Enter new date (mm-dd-yy): ", "Invalid date",
                   ParseDosDate, [](int d) { M().clock.SetToday(d); });
}

void CommandTime(CommandContext& ctx) {
  SetFromLine<double>(ctx, "Current time is " + DosTimeText(M().clock.Timer()), "Enter new time: ",
                      "Invalid time", ParseDosTime, [](double s) { M().clock.SetTimeOfDay(s); });
}

void CommandVerify(CommandContext& ctx) { OnOffSetting(ctx, "VERIFY", M().dos.interpreter().verify); }

void CommandBreak(CommandContext& ctx) { OnOffSetting(ctx, "BREAK", M().dos.interpreter().break_checking); }

void CommandCtty(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckWordCount(a, 1, 1)) return;
  // The keyboard and the screen are this machine's only console.
  if (ToUpperAscii(a.words[0]) != "CON") CommandMessage("Invalid device");
}

void CommandLoadHigh(CommandContext& ctx) {
  // This machine has no upper memory: DOS loads the program where it always does.
  const std::string_view tail = Trimmed(ctx.tail);
  if (tail.empty()) {
    CommandMessage("Required parameter missing");
    return;
  }
  const size_t end = std::min(tail.find_first_of(" \t/"), tail.size());
  if (!RunProgram(tail.substr(0, end), tail.substr(end), ctx.out, std::nullopt)) {
    ctx.out.Line("Bad command or file name");
  }
}

void CommandChcp(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 0, 1)) return;
  // Code page 437 is the one the machine's font draws; no other is prepared.
  if (a.words.empty()) {
    ctx.out.Line("Active code page: 437");
  } else if (a.words[0] != "437") {
    CommandMessage("Invalid code page");
  }
}

}  // namespace zef
