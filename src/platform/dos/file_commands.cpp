// The internal commands that work on files: del, ren, copy and type.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/dos/command.h"
#include "platform/dos/console.h"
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
  // Without a separator a drive prefix still counts: "C:A.TXT" gives "C:", while plain "A.TXT"
  // gives an empty view.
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
  // Builds one part by position. A `*` ends it, so pattern characters after the star are ignored,
  // and a `?` past the end of the old part adds nothing.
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
  // "B*.BAK" applied to "GAME.TXT" gives "B" + "AME" and "BAK", so "BAME.BAK". An empty extension
  // drops the dot too: "*" alone turns "GAME.TXT" into "GAME".
  return ext.empty() ? base : base + "." + ext;
}

// Copies the host file `from` to the end of `to`.
void AppendFile(const std::filesystem::path& from, DosFile& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw DosError(err::kFileNotFound);
  char buffer[16384];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and ends the loop, yet its bytes still count: gcount
    // tells how many arrived.
    to.Write(std::string_view(buffer, static_cast<size_t>(in.gcount())));
  }
  // Reaching the end also sets the fail bit, so only the bad bit marks a real read error.
  if (in.bad()) throw DosError(err::kDeviceIoError);
}

std::string CopiedLine(int count) {
  char line[40];
  std::snprintf(line, sizeof line, "%9d file(s) copied", count);
  return line;
}

// A failed comparison counts as different, so a target that does not exist yet does not block a
// copy.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

void CommandDel(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 1, 1)) return;
  const std::string_view pattern = a.words[0];
  // Only exactly "*.*" after the folder asks first; other patterns, "*.TXT" for one, go straight
  // to Kill.
  if (pattern.substr(FolderPart(pattern).size()) == "*.*") {
    CommandMessage("All files in directory will be deleted!");
    ConsoleWrite("Are you sure (Y/N)?");
    const std::optional<std::string> answer = ReadConsoleLine();
    // No input and a line of blanks both end as npos, which the next test takes as a refusal.
    const size_t first = answer ? answer->find_first_not_of(' ') : std::string::npos;
    if (first == std::string::npos || ((*answer)[first] != 'Y' && (*answer)[first] != 'y')) return;
  }
  M().dos.Kill(pattern);
}

void CommandRen(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 2, 2)) return;
  const std::string& target = a.words[1];
  // Renaming stays within the source's folder, so a target with a drive or directory is refused.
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

void CommandCopy(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {"A", "B", "V", "Y", "-Y"}) || !CheckWordCount(a, 1, 2)) return;
  Dos& dos = M().dos;
  std::string source = a.words[0];
  // A directory stands for all its files: "C:\ZEF" becomes "C:\ZEF\*.*". "C:" gets no separator,
  // since "C:\*.*" would mean the root instead of the drive's current directory.
  if (dos.IsDirectory(source)) {
    const char last = source.back();
    source += last == '\\' || last == '/' || last == ':' ? "*.*" : "\\*.*";
  }
  std::vector<DirEntry> files = dos.Match(source);
  std::erase_if(files, [](const DirEntry& e) { return e.directory; });
  if (files.empty()) {
    CommandMessage("File not found");
    ctx.out.Line(CopiedLine(0));
    return;
  }
  // The target: a directory takes each file under its own name, a pattern renames as ren
  // does, and one file name takes all the files one after the other.
  const std::string target = a.words.size() > 1 ? a.words[1] : std::string(".");
  std::string folder(FolderPart(target));
  std::string name = target.substr(folder.size());
  if (dos.IsDirectory(target)) {
    const char last = target.back();
    folder = target + (last == '\\' || last == '/' || last == ':' ? "" : "\\");
    name = "*.*";
  }
  // Several sources or a wildcard source going to one plain name are joined, as in "*.TXT" to
  // "ALL.TXT", even when the wildcard matches a single file.
  const bool joined = !HasWildcards(name) && (files.size() > 1 || HasWildcards(source));
  const bool show_names = files.size() > 1 || HasWildcards(source);
  const std::string source_folder = ToUpperAscii(FolderPart(source));
  int copied = 0;
  std::unique_ptr<DosFile> joined_file;
  if (joined) {
    // Removed before the target is opened for output, so the file being written is not also read
    // as a source.
    std::erase_if(files, [&](const DirEntry& e) { return SameFile(e.host_path, dos.HostPath(target)); });
    joined_file = dos.OpenFile(target, FileMode::Output);
  }
  for (const DirEntry& file : files) {
    if (show_names) ctx.out.Line(source_folder + ToUpperAscii(file.name));
    if (joined) {
      AppendFile(file.host_path, *joined_file);
      copied = 1;
      continue;
    }
    const std::string destination = folder + (HasWildcards(name) ? RenamedName(name, file.name) : name);
    // Tested before OpenFile, since opening for output would touch the source itself; the skipped
    // file is not counted and the rest go on.
    if (SameFile(file.host_path, dos.HostPath(destination))) {
      CommandMessage("File cannot be copied onto itself");
      continue;
    }
    const std::unique_ptr<DosFile> out = dos.OpenFile(destination, FileMode::Output);
    AppendFile(file.host_path, *out);
    // Flushed here so a write error surfaces before the file is counted; the destructor would not
    // report it.
    out->Flush();
    ++copied;
  }
  if (joined_file) joined_file->Flush();
  ctx.out.Line(CopiedLine(copied));
}

void CommandType(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 1, 1)) return;
  if (HasWildcards(a.words[0])) {
    CommandMessage("Invalid filename or file not found");
    return;
  }
  const std::unique_ptr<DosFile> file = M().dos.OpenFile(a.words[0], FileMode::Input);
  // Text ends at the first Ctrl+Z, as DOS wrote it.
  std::string chunk;
  for (int c = file->Get(); c >= 0 && c != 26; c = file->Get()) {
    chunk += static_cast<char>(c);
    // Output goes out in pieces of 4096 characters, so a long file is not held in memory whole.
    if (chunk.size() == 4096) {
      ctx.out.Text(chunk);
      chunk.clear();
    }
  }
  ctx.out.Text(chunk);
}

}  // namespace zef
