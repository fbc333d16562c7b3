// The dir command: the usual listing with its volume header and totals, the wide form, the bare
// form the shell's own lister reads back, pausing after each screenful, and the attribute filter.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/dos/file_time.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

namespace fs = std::filesystem;

constexpr int kLinesPerPage = 23;
constexpr size_t kWideColumns = 5;
constexpr size_t kWideField = 16;

// What /A asks of each attribute: -1 must be clear, 0 either, 1 must be set.
struct AttributeFilter {
  int directory = 0, hidden = -1, system = -1, read_only = 0, archive = 0;
};

struct Attributes {
  bool directory = false, read_only = false;
};

bool Passes(const AttributeFilter& f, const Attributes& a) {
  auto ok = [](int want, bool have) { return want == 0 || (want > 0) == have; };
  // The drive keeps no hidden or system files, and every file carries the archive bit.
  return ok(f.directory, a.directory) && ok(f.hidden, false) && ok(f.system, false) &&
         ok(f.read_only, a.read_only) && ok(f.archive, !a.directory);
}

// "/A", "/AD", "/A:-D", "/ARH": false when a letter is none of D, H, S, R, A.
bool ParseAttributes(std::string_view letters, AttributeFilter& f) {
  f = AttributeFilter{0, 0, 0, 0, 0};
  if (!letters.empty() && letters.front() == ':') letters.remove_prefix(1);
  int want = 1;
  for (const char c : letters) {
    if (c == '-') {
      want = -1;
      continue;
    }
    switch (c) {
      case 'D': f.directory = want; break;
      case 'H': f.hidden = want; break;
      case 'S': f.system = want; break;
      case 'R': f.read_only = want; break;
      case 'A': f.archive = want; break;
      default: return false;
    }
    want = 1;
  }
  return true;
}

Attributes AttributesOf(const DirEntry& e) { return Attributes{e.directory, e.read_only}; }

// 1234567 as "1,234,567".
std::string Grouped(uintmax_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string RightAligned(std::string_view text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

std::string LeftAligned(std::string_view text, size_t width) {
  return std::string(text) + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// "ZEF2     INI" for an 8.3 name; a longer host name stands as it is.
std::string NameColumns(std::string_view name) {
  const std::string upper = ToUpperAscii(name);
  if (!Fits83(name) || upper == "." || upper == "..") return LeftAligned(upper, 12) + (upper.size() >= 12 ? " " : "");
  const size_t dot = upper.rfind('.');
  if (dot == std::string::npos) return LeftAligned(upper, 12);
  return LeftAligned(upper.substr(0, dot), 8) + " " + LeftAligned(upper.substr(dot + 1), 3);
}

// "12-23-95   6:11a": the local date and time of the last change.
std::string Stamp(fs::file_time_type modified) {
  const std::time_t t = FileTimeToTimeT(modified);
  std::tm local{};
  localtime_r(&t, &local);
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  return text;
}

// Output that stops after every screenful when it goes to the screen and /P asked for it.
class Pager {
 public:
  Pager(CommandOutput& out, bool pause) : out_(out), pause_(pause && out.to_screen()) {}
  void Line(std::string_view text) {
    out_.Line(text);
    if (pause_ && ++lines_ % kLinesPerPage == 0) PressAnyKey();
  }

 private:
  CommandOutput& out_;
  bool pause_;
  int lines_ = 0;
};

// The directory entries "." and ".." that every directory but the root holds.
std::vector<DirEntry> DotEntries(std::string_view folder_pattern) {
  std::vector<DirEntry> dots;
  for (const char* name : {".", ".."}) {
    const std::string path = std::string(folder_pattern) + name;
    std::optional<DirEntry> entry;
    try {
      entry = M().dos.Entry(path);
    } catch (const DosError&) {
    }
    if (!entry) continue;
    entry->name = name;
    dots.push_back(std::move(*entry));
  }
  return dots;
}

std::string_view FolderOf(std::string_view pattern) {
  const size_t separator = pattern.find_last_of("\\/");
  if (separator != std::string_view::npos) return pattern.substr(0, separator + 1);
  return pattern.size() >= 2 && pattern[1] == ':' ? pattern.substr(0, 2) : std::string_view();
}

}  // namespace

void CommandDir(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckWordCount(a, 0, 1)) return;
  bool bare = false, wide = false, pause = false;
  AttributeFilter filter;
  for (const std::string& s : a.switches) {
    if (s == "B") {
      bare = true;
    } else if (s == "W") {
      wide = true;
    } else if (s == "P") {
      pause = true;
    } else if (s.front() != 'A' || !ParseAttributes(std::string_view(s).substr(1), filter)) {
      CommandMessage("Invalid switch - /" + s);
      return;
    }
  }
  Dos& dos = M().dos;
  std::string pattern = a.words.empty() ? std::string("*.*") : a.words[0];
  // At the prompt a directory's name lists what is in it; the bare form keeps to the one entry
  // the name matches, which is what the shell's own lister relies on.
  if (!bare && dos.IsDirectory(pattern)) {
    const char last = pattern.back();
    pattern += last == '\\' || last == '/' || last == ':' ? "*.*" : "\\*.*";
  }

  Pager pager(ctx.out, pause);
  std::string directory;
  std::vector<DirEntry> entries;
  try {
    if (!bare) {
      const std::string folder(FolderOf(pattern));
      directory = dos.FullPath(folder.empty() ? std::string(".") : folder + ".");
    }
    entries = dos.Match(pattern);
  } catch (const DosError& e) {
    CommandMessage(e.code == err::kDeviceUnavailable ? "Invalid drive specification"
                                                     : "File not found");
    return;
  }
  const std::string_view name_part = std::string_view(pattern).substr(FolderOf(pattern).size());
  if (!bare && directory.size() > 3 && (name_part.empty() || name_part == "*.*")) {
    std::vector<DirEntry> dots = DotEntries(FolderOf(pattern));
    entries.insert(entries.begin(), dots.begin(), dots.end());
  }
  std::erase_if(entries, [&filter](const DirEntry& e) { return !Passes(filter, AttributesOf(e)); });

  if (!bare) {
    pager.Line(std::string(" Volume in drive ") + directory[0] + " has no label");
    pager.Line(" Directory of " + directory);
    pager.Line("");
  }
  if (entries.empty()) {
    CommandMessage("File not found");
    return;
  }
  if (bare) {
    // One name a line as DOS prints it: upper case.
    for (const DirEntry& e : entries) pager.Line(ToUpperAscii(e.name));
    return;
  }

  uintmax_t bytes = 0;
  std::string row;
  size_t in_row = 0;
  for (const DirEntry& e : entries) {
    bytes += e.size;
    if (wide) {
      const std::string name = e.directory ? "[" + ToUpperAscii(e.name) + "]" : ToUpperAscii(e.name);
      row += LeftAligned(name, kWideField - 1) + " ";
      if (++in_row == kWideColumns) {
        pager.Line(row.erase(row.find_last_not_of(' ') + 1));
        row.clear();
        in_row = 0;
      }
      continue;
    }
    const std::string size = e.directory ? "    <DIR>     " : RightAligned(Grouped(e.size), 14);
    pager.Line(NameColumns(e.name) + size + " " + Stamp(e.modified));
  }
  if (!row.empty()) pager.Line(row.erase(row.find_last_not_of(' ') + 1));
  pager.Line(RightAligned(std::to_string(entries.size()), 9) + " file(s)" +
             RightAligned(Grouped(bytes), 15) + " bytes");
  pager.Line(RightAligned(Grouped(dos.FreeBytes(directory[0])), 32) + " bytes free");
}

}  // namespace zef
