// Programs named at the prompt or in the Run dialog: found as DOS finds them (the current
// directory, then PATH; .COM, then .EXE, then .BAT, for a name without an extension).
#include "machine/dos/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <unordered_set>

#include "machine/dos/batch.h"
#include "machine/dos/command.h"
#include "machine/dos/dos.h"
#include "machine/dos/drive_path.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"
#include "util/cp437.h"

namespace zef {

namespace {

std::string UpperExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : ToUpperAscii(name.substr(dot));
}

// A file that starts with the "MZ" signature, or a .COM (which has none), is a real DOS
// program; so is an .EXE without the signature, which DOS loads as it loads a .COM. Any other
// file runs on the host when it carries the host's run bit.
std::optional<ProgramKind> KindOf(int file, std::string_view name) {
  char signature[2] = {};
  const bool read = ::pread(file, signature, sizeof signature, 0) == sizeof signature;
  const std::string extension = UpperExtension(name);
  if (extension == ".BAT") return ProgramKind::Batch;
  if ((read && signature[0] == 'M' && signature[1] == 'Z') || extension == ".COM") return ProgramKind::Dos;
  struct stat info {};
  if (::fstat(file, &info) == 0 && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return ProgramKind::Host;
  if (extension == ".EXE") return ProgramKind::Dos;
  return std::nullopt;
}

std::vector<std::string> SearchFolders(std::string_view word) {
  const size_t separator = word.find_last_of("\\/");
  if (separator != std::string_view::npos) return {std::string(word.substr(0, separator + 1))};
  if (word.size() >= 2 && word[1] == ':') return {std::string(word.substr(0, 2))};
  std::vector<std::string> folders{""};
  const std::string path = M().dos.Environ("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find(';', start), path.size());
    std::string folder = path.substr(start, end - start);
    if (!folder.empty()) {
      if (folder.back() != '\\' && folder.back() != '/' && folder.back() != ':') folder += '\\';
      folders.push_back(std::move(folder));
    }
    start = end + 1;
  }
  return folders;
}

// The names in the folder a search folder names, in upper case, read once for all of its
// candidates; nothing when it cannot be opened (each candidate is then looked up alone).
std::optional<std::unordered_set<std::string>> UpperNamesIn(const Dos& dos, const std::string& folder) {
  try {
    const Descriptor opened = dos.OpenDirectory(folder.empty() ? "." : folder);
    std::unordered_set<std::string> names;
    ReadHostNames(opened.get(), [&names](std::string_view name) { names.insert(ToUpperAscii(name)); });
    return names;
  } catch (const DosError&) {
    return std::nullopt;
  }
}

// True when no host name of the folder spells the candidate in any case, so that looking it up
// from the drive's root would find nothing: a name a lookup would cut or trim first is looked up.
bool NotAmong(const std::optional<std::unordered_set<std::string>>& names, const std::string& candidate) {
  if (!names || !Fits83(candidate) || candidate.back() == '.') return false;
  return names->count(ToUpperAscii(Cp437ToUtf8(candidate))) == 0;
}

}  // namespace

std::optional<Program> FindProgram(std::string_view word) {
  const Dos& dos = M().dos;
  const std::vector<std::string> folders = SearchFolders(word);
  const std::string name(word.substr(folders.front().size()));
  if (name.empty() || HasWildcards(name)) return std::nullopt;
  std::vector<std::string> candidates;
  if (name.find('.') == std::string::npos) {
    candidates = {name + ".COM", name + ".EXE", name + ".BAT", name};
  } else {
    candidates = {name};
  }
  for (const std::string& folder : folders) {
    const std::optional<std::unordered_set<std::string>> names = UpperNamesIn(dos, folder);
    for (const std::string& candidate : candidates) {
      const std::string path = folder + candidate;
      if (NotAmong(names, candidate) || !dos.Exists(path)) continue;
      Dos::OpenedProgram opened;
      try {
        opened = dos.OpenProgram(path);
      } catch (const DosError&) {
        continue;  // gone, or no plain file any more
      }
      const std::optional<ProgramKind> kind = KindOf(opened.file.get(), candidate);
      if (!kind) continue;
      return Program{dos.FullPath(path), dos.HostPath(path), *kind,
                     std::make_shared<const Descriptor>(std::move(opened.file)),
                     std::make_shared<const Descriptor>(std::move(opened.folder)),
                     std::move(opened.name)};
    }
  }
  return std::nullopt;
}

void RefuseProgram(std::string_view message) {
  CommandMessage(message);
  if (M().dos.interpreter().at_prompt) return;  // the prompt's screen keeps it
  const Keyboard::AnyKeyWait waiting(M().keyboard);
  for (;;) {
    if (!M().keyboard.Inkey().empty()) return;
    int16_t left = 0, right = 0, x = 0, y = 0;
    MouseStatus(left, right, x, y);
    if (left == 0 && right == 0) continue;
    // The click is the message's, not for what comes back beneath it.
    while (left != 0 || right != 0) MouseStatus(left, right, x, y);
    return;
  }
}

bool RunProgram(std::string_view word, std::string_view tail, CommandOutput& out,
                const std::optional<std::string>& input) {
  const std::optional<Program> program = FindProgram(word);
  if (!program) return false;
  if (program->kind == ProgramKind::Batch) {
    RunBatchFile(program->dos_path, word, tail, false);
  } else {
    StartProgram(*program, tail, out, input);
  }
  return true;
}

}  // namespace zef
