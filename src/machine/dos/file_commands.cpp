// The internal commands that work on files: del, ren, copy and type.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

// The drive and directory of a path with the separator after them ("C:\ZEF\" of
// "C:\ZEF\*.ZDI"), so that a name found there can be put back in front of it.
std::string_view FolderPart(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return path.substr(0, separator + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string_view();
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

// The pattern of every file in a folder named by `folder`: "SUB\*.*", "C:*.*", "\*.*".
std::string AllFilesIn(std::string_view folder) {
  const char last = folder.back();
  return std::string(folder) + (last == '\\' || last == '/' || last == ':' ? "*.*" : "\\*.*");
}

constexpr char kEndOfText = 26;  // Ctrl+Z, where an ASCII copy ends

// Copies a file, or a device, to the end of `to`: in ASCII mode up to its first Ctrl+Z. False
// when Ctrl+C ended reading the console.
bool AppendFile(std::string_view from, bool ascii, DosFile& to) {
  const std::unique_ptr<DosFile> in = M().dos.OpenFile(from, FileMode::Input);
  while (!in->AtEnd()) {
    const std::string_view bytes = in->Buffered();
    const size_t end = ascii ? std::min(bytes.find(kEndOfText), bytes.size()) : bytes.size();
    to.Write(bytes.substr(0, end));
    if (end < bytes.size()) break;
    in->Skip(end);
  }
  return !in->cancelled();
}

std::string CopiedLine(int count) {
  char line[40];
  std::snprintf(line, sizeof line, "%9d file(s) copied", count);
  return line;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// A copy command line as DOS reads it: sources joined by "+", then the destination, each with
// the /A or /B that applies to it (a switch applies to the name before it and all after it).
struct CopyName {
  std::string name;
  std::optional<bool> ascii;
};
struct CopyLine {
  std::vector<CopyName> sources;
  std::optional<CopyName> destination;
  bool joined = false;  // "+" stood between sources
  std::optional<bool> ascii_after;  // the mode the last switch left
};

bool IsCopyDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

// False, having said why, when the line is no copy command.
bool ParseCopyLine(std::string_view tail, CopyLine& line) {
  bool after_plus = false, after_name = false;
  CopyName* last = nullptr;
  size_t i = 0;
  while (i < tail.size()) {
    const char c = tail[i];
    if (IsCopyDelimiter(c)) {
      ++i;
      continue;
    }
    if (c == '+') {
      ++i;
      after_plus = line.joined = true;
      after_name = false;
      continue;
    }
    size_t end = i + 1;
    while (end < tail.size() && !IsCopyDelimiter(tail[end]) && tail[end] != '+' && tail[end] != '/') ++end;
    const std::string word(tail.substr(i, end - i));
    i = end;
    if (c == '/') {
      const std::string sw = ToUpperAscii(word.substr(1));
      if (sw == "A" || sw == "B") {
        line.ascii_after = sw == "A";
        if (after_name && last) last->ascii = line.ascii_after;
      } else if (sw != "V" && sw != "Y" && sw != "-Y" && !sw.empty()) {
        CommandMessage("Invalid switch - /" + sw);
        return false;
      }
      continue;
    }
    if (line.sources.empty() || after_plus) {
      line.sources.push_back({word, line.ascii_after});
      last = &line.sources.back();
    } else if (!line.destination) {
      line.destination = CopyName{word, line.ascii_after};
      last = &*line.destination;
    } else {
      CommandMessage("Too many parameters - " + word);
      return false;
    }
    after_plus = false;
    after_name = true;
  }
  if (line.sources.empty()) {
    CommandMessage("Required parameter missing");
    return false;
  }
  return true;
}

// One file to copy: its DOS path, its name without the folder, the name shown for it and how
// it is read.
struct CopySource {
  std::string path, name, shown;
  bool ascii = false;
  std::filesystem::path host;  // empty for a device
};

std::vector<CopySource> ExpandSources(const CopyLine& line, bool ascii_by_default) {
  Dos& dos = M().dos;
  std::vector<CopySource> sources;
  for (const CopyName& name : line.sources) {
    const bool ascii = name.ascii.value_or(ascii_by_default);
    if (IsDeviceName(name.name)) {
      sources.push_back({name.name, name.name.substr(FolderPart(name.name).size()),
                         ToUpperAscii(name.name), true, {}});
      continue;
    }
    const std::string pattern = dos.IsDirectory(name.name) ? AllFilesIn(name.name) : name.name;
    const std::string folder(FolderPart(pattern));
    for (const DirEntry& e : dos.Match(pattern)) {
      if (!e.directory) {
        sources.push_back(
            {folder + e.name, e.name, ToUpperAscii(folder + e.name), ascii, e.host_path});
      }
    }
  }
  return sources;
}

// The host file a destination names, or empty when it names none yet (or a device).
std::filesystem::path HostOf(std::string_view path) {
  if (IsDeviceName(path)) return {};
  return M().dos.HostPath(path);
}

}  // namespace

void CommandDel(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 1, 1)) return;
  // A folder named alone is all the files in it, as "*.*" there.
  const std::string pattern = M().dos.IsDirectory(a.words[0]) ? AllFilesIn(a.words[0]) : a.words[0];
  if (std::string_view(pattern).substr(FolderPart(pattern).size()) == "*.*") {
    CommandMessage("All files in directory will be deleted!");
    ConsoleWrite("Are you sure (Y/N)?");
    const std::optional<std::string> answer = ReadConsoleLine();
    const size_t first = answer ? answer->find_first_not_of(' ') : std::string::npos;
    if (first == std::string::npos || ((*answer)[first] != 'Y' && (*answer)[first] != 'y')) return;
  }
  M().dos.Kill(pattern);
}

void CommandRen(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 2, 2)) return;
  const std::string& target = a.words[1];
  if (!FolderPart(target).empty()) {
    CommandMessage("Invalid parameter");
    return;
  }
  std::vector<DirEntry> files = M().dos.Match(a.words[0]);
  std::erase_if(files, [](const DirEntry& e) { return e.directory; });
  if (files.empty()) throw DosError(err::kFileNotFound);
  const std::string folder(FolderPart(a.words[0]));
  // Nothing is renamed onto a name that is taken, one of the files renamed before it included.
  bool duplicate = false;
  for (const DirEntry& file : files) {
    const std::string renamed = folder + RenamedName(target, file.name);
    if (!M().dos.Match(renamed).empty() || IsDeviceName(renamed)) {
      duplicate = true;
      continue;
    }
    M().dos.Rename(folder + file.name, renamed);
  }
  if (duplicate) CommandMessage("Duplicate file name or file not found");
}

void CommandCopy(CommandContext& ctx) {
  CopyLine line;
  if (!ParseCopyLine(ctx.tail, line)) return;
  Dos& dos = M().dos;
  for (const CopyName& name : line.sources) {
    if (ReportMissingDevice(name.name, false)) return;
  }
  const bool wild_source = std::any_of(line.sources.begin(), line.sources.end(),
                                       [](const CopyName& n) { return HasWildcards(n.name); });
  // The destination: a directory takes each file under its own name, a pattern renames as ren
  // does, one file name takes all the files joined; without one, a join goes to its first file.
  std::string target = line.destination ? line.destination->name : std::string(".");
  std::string folder(FolderPart(target));
  std::string name = target.substr(folder.size());
  if (ReportMissingDevice(target, true)) return;
  if (dos.IsDirectory(target)) {
    const char last = target.back();
    folder = target + (last == '\\' || last == '/' || last == ':' ? "" : "\\");
    name = "*.*";
  }
  // Joining reads and writes ASCII unless told otherwise: up to each Ctrl+Z, and one at the end.
  const bool joining = line.joined || (!HasWildcards(name) && wild_source);
  std::vector<CopySource> files = ExpandSources(line, joining);
  if (files.empty()) {
    CommandMessage("File not found");
    ctx.out.Line(CopiedLine(0));
    return;
  }
  const bool joined = joining || (!HasWildcards(name) && files.size() > 1);
  const bool ascii_end = line.destination ? line.destination->ascii.value_or(line.ascii_after.value_or(joined))
                                          : line.ascii_after.value_or(joined);
  const bool show_names = joined || wild_source;
  if (joined && line.joined && !line.destination) {
    target = files.front().path;  // "copy a+b" adds b to a
  } else if (joined && HasWildcards(name)) {
    target = folder + RenamedName(name, files.front().name);
  } else if (joined) {
    target = folder + name;
  }

  if (joined) {
    // The files join in the order typed, the destination's own content where it stands among
    // them: the new file is written aside, so the old one is read whole before it is replaced.
    // DOS empties a destination that is a source but not the first, and warns that its content
    // is lost; here nothing is lost, and the warning says so.
    const std::filesystem::path target_host = HostOf(target);
    const auto own = std::find_if(files.begin(), files.end(), [&](const CopySource& f) {
      return !f.host.empty() && SameFile(f.host, target_host);
    });
    if (own != files.end() && files.size() == 1) {
      if (show_names) ctx.out.Line(own->shown);
      CommandMessage("File cannot be copied onto itself");
      ctx.out.Line(CopiedLine(0));
      return;
    }
    for (const CopySource& file : files) {
      if (show_names) ctx.out.Line(file.shown);
    }
    if (own != files.end() && own != files.begin()) CommandMessage("Content of destination kept before copy");
    const std::unique_ptr<DosFile> out = dos.OpenFile(target, FileMode::Output);
    for (const CopySource& file : files) {
      if (!AppendFile(file.path, file.ascii, *out)) return;
    }
    if (ascii_end) out->Write(std::string_view(&kEndOfText, 1));
    out->Commit(false);
    ctx.out.Line(CopiedLine(1));
    return;
  }

  int copied = 0;
  for (const CopySource& file : files) {
    if (show_names) ctx.out.Line(file.shown);
    const std::string destination =
        folder + (HasWildcards(name) ? RenamedName(name, file.name) : name);
    if (!file.host.empty() && SameFile(file.host, HostOf(destination))) {
      CommandMessage("File cannot be copied onto itself");
      continue;
    }
    const std::unique_ptr<DosFile> out = dos.OpenFile(destination, FileMode::Output);
    if (!AppendFile(file.path, file.ascii, *out)) return;
    if (ascii_end) out->Write(std::string_view(&kEndOfText, 1));
    out->Commit(false);
    ++copied;
  }
  ctx.out.Line(CopiedLine(copied));
}

void CommandType(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 1, 1)) return;
  if (HasWildcards(a.words[0])) {
    CommandMessage("Invalid filename or file not found");
    return;
  }
  if (ReportMissingDevice(a.words[0], false)) return;
  const std::unique_ptr<DosFile> file = M().dos.OpenFile(a.words[0], FileMode::Input);
  // Text ends at the first Ctrl+Z, as DOS wrote it.
  std::string chunk;
  for (int c = file->Get(); c >= 0 && c != kEndOfText; c = file->Get()) {
    chunk += static_cast<char>(c);
    if (chunk.size() == 4096) {
      ctx.out.Text(chunk);
      chunk.clear();
    }
  }
  ctx.out.Text(chunk);
}

}  // namespace zef
