// Programs named at the prompt or in the Run dialog: found as DOS finds them (the current
// directory, then PATH; .COM, then .EXE, for a name without an extension), then run as a host
// process, or handed to the DOS emulator when they are real DOS programs.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/dos/command.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_process.h"
#include "platform/errors.h"
#include "platform/machine.h"

extern char** environ;

namespace zef {

namespace {

namespace fs = std::filesystem;

enum class ProgramKind { Host, Dos };

struct Program {
  std::string dos_path;  // as found: "C:\ZEF\GAME.EXE"
  fs::path host_path;
  ProgramKind kind = ProgramKind::Host;
};

std::string UpperExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : ToUpperAscii(name.substr(dot));
}

// A file that starts with the "MZ" signature, or a .COM (which has none), is a real DOS
// program; so is an .EXE without the signature, which DOS loads as it loads a .COM. Any other
// file runs on the host when it carries the host's run bit.
std::optional<ProgramKind> KindOf(const fs::path& host, std::string_view name) {
  char signature[2] = {};
  std::ifstream(host, std::ios::binary).read(signature, 2);
  const std::string extension = UpperExtension(name);
  if ((signature[0] == 'M' && signature[1] == 'Z') || extension == ".COM") return ProgramKind::Dos;
  if (::access(host.c_str(), X_OK) == 0) return ProgramKind::Host;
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

std::optional<Program> FindProgram(std::string_view word) {
  const Dos& dos = M().dos;
  const std::vector<std::string> folders = SearchFolders(word);
  const std::string name(word.substr(folders.front().size()));
  if (name.empty() || HasWildcards(name)) return std::nullopt;
  std::vector<std::string> candidates;
  if (name.find('.') == std::string::npos) {
    candidates = {name + ".COM", name + ".EXE", name};
  } else {
    candidates = {name};
  }
  for (const std::string& folder : folders) {
    for (const std::string& candidate : candidates) {
      const std::string path = folder + candidate;
      if (!dos.Exists(path)) continue;
      const fs::path host = dos.HostPath(path);
      const std::optional<ProgramKind> kind = KindOf(host, candidate);
      if (kind) return Program{dos.FullPath(path), host, *kind};
    }
  }
  return std::nullopt;
}

// The host program a name stands for: itself when it holds a "/", else the first executable of
// that name on the host's PATH.
std::optional<fs::path> FindOnHostPath(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (::access(name.c_str(), X_OK) == 0 && !fs::is_directory(name)) return fs::path(name);
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  const std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    std::error_code ignored;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate, ignored)) {
      return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The words of the command tail as the program's arguments: blanks separate them, double
// quotes hold blanks inside one.
std::vector<std::string> ProgramArguments(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (const char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(std::move(word));
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(std::move(word));
  return words;
}

// The host's PATH and HOME, so that a script finds its tools, and the DOS environment.
std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> env;
  for (const char* name : {"PATH", "HOME"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const auto& [name, value] : M().dos.environment()) {
    if (name != "PATH" && name != "HOME") env.push_back(name + "=" + value);
  }
  return env;
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; entry && *entry; ++entry) env.emplace_back(*entry);
  return env;
}

// Programs run in the current directory, as DOS runs them.
fs::path WorkingFolder(const Program& program) {
  try {
    return M().dos.HostPath(".");
  } catch (const DosError&) {
    return program.host_path.parent_path();
  }
}

}  // namespace

bool RunProgram(std::string_view word, std::string_view tail, CommandOutput& out,
                const std::optional<std::string>& input) {
  const std::optional<Program> program = FindProgram(word);
  if (!program) return false;
  HostCommand command;
  command.directory = WorkingFolder(*program);
  if (program->kind == ProgramKind::Dos) {
    const std::vector<std::string>& emulator = M().dos.dos_emulator();
    if (emulator.empty()) {
      CommandMessage("Cannot run DOS programs here: no DOS emulator is set (--dos-emulator).");
      return true;
    }
    const std::optional<fs::path> found = FindOnHostPath(emulator.front());
    if (!found) {
      CommandMessage("Cannot run DOS programs here: the DOS emulator " + emulator.front() + " was not found.");
      return true;
    }
    // The emulator is the person's own host program: it gets their whole environment, which
    // it needs to open its window and its sound.
    command.program = *found;
    command.arguments.assign(emulator.begin() + 1, emulator.end());
    command.arguments.push_back(program->host_path.string());
    command.environment = HostEnvironment();
  } else {
    command.program = program->host_path;
    command.arguments = ProgramArguments(tail);
    command.environment = ProgramEnvironment();
  }
  try {
    RunHostProcess(command, out, input);
  } catch (const HostStartError&) {
    CommandMessage("Cannot execute " + program->dos_path);
  }
  return true;
}

}  // namespace zef
