// The internal commands that work on files: dir, del and ren.
#include <algorithm>

#include "platform/dos/command.h"
#include "platform/dos/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace zef {

namespace {

// The drive and directory of a path with the separator after them ("C:\ZEF\" of
// "C:\ZEF\*.ZDI"), so that a name found there can be put back in front of it.
std::string_view FolderPart(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return path.substr(0, separator + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string_view();
}

bool TooManyWords(const Arguments& a, size_t allowed) {
  if (a.words.size() <= allowed) return false;
  CommandMessage("Too many parameters - " + a.words[allowed]);
  return true;
}

bool CheckSwitches(const Arguments& a, std::initializer_list<std::string_view> known) {
  for (const std::string& s : a.switches) {
    if (std::find(known.begin(), known.end(), s) == known.end()) {
      CommandMessage("Invalid switch - /" + s);
      return false;
    }
  }
  return true;
}

// ren's new name from a pattern: `?` keeps the old name's character there, `*` the rest of the
// old name's part.
std::string RenamedName(std::string_view pattern, std::string_view old_name) {
  auto split = [](std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos
               ? std::pair{name, std::string_view()}
               : std::pair{name.substr(0, dot), name.substr(dot + 1)};
  };
  auto part = [](std::string_view want, std::string_view have) {
    std::string out;
    for (size_t i = 0; i < want.size(); ++i) {
      if (want[i] == '*') {
        if (i < have.size()) out += have.substr(i);
        break;
      }
      if (want[i] == '?') {
        if (i < have.size()) out += have[i];
      } else {
        out += want[i];
      }
    }
    return out;
  };
  const auto [want_base, want_ext] = split(pattern);
  const auto [have_base, have_ext] = split(old_name);
  const std::string base = part(want_base, have_base);
  const std::string ext = part(want_ext, have_ext);
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

void CommandDir(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (TooManyWords(a, 1) || !CheckSwitches(a, {"B", "A", "AD", "A:D", "A-D", "A:-D"})) return;
  enum class Show { All, Files, Directories } show = Show::All;
  for (const std::string& s : a.switches) {
    if (s == "AD" || s == "A:D") show = Show::Directories;
    if (s == "A-D" || s == "A:-D") show = Show::Files;
    if (s == "A") show = Show::All;
  }
  std::vector<DirEntry> entries;
  try {
    entries = M().dos.Match(a.words.empty() ? std::string_view("*.*") : a.words[0]);
  } catch (const DosError& e) {
    CommandMessage(e.code == err::kDeviceUnavailable ? "Invalid drive specification"
                                                     : "File not found");
    return;
  }
  std::erase_if(entries, [show](const DirEntry& e) {
    return (show == Show::Files && e.directory) || (show == Show::Directories && !e.directory);
  });
  if (entries.empty()) {
    CommandMessage("File not found");
    return;
  }
  // The bare form, one name a line as DOS prints it: upper case.
  for (const DirEntry& e : entries) ctx.out.Line(ToUpperAscii(e.name));
}

void CommandDel(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || TooManyWords(a, 1)) return;
  if (a.words.empty()) {
    CommandMessage("Required parameter missing");
    return;
  }
  M().dos.Kill(a.words[0]);
}

void CommandRen(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || TooManyWords(a, 2)) return;
  if (a.words.size() < 2) {
    CommandMessage("Required parameter missing");
    return;
  }
  const std::string& target = a.words[1];
  if (!FolderPart(target).empty()) {
    CommandMessage("Invalid parameter");
    return;
  }
  std::vector<DirEntry> files = M().dos.Match(a.words[0]);
  std::erase_if(files, [](const DirEntry& e) { return e.directory; });
  if (files.empty()) throw DosError(err::kFileNotFound);
  const std::string folder(FolderPart(a.words[0]));
  for (const DirEntry& file : files) {
    M().dos.Rename(folder + file.name, folder + RenamedName(target, file.name));
  }
}

}  // namespace zef
