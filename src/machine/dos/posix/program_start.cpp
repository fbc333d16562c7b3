// Starting a found program: a host executable as a host process, a real DOS program through the
// DOS emulator.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "machine/dos/command.h"
#include "machine/dos/dos.h"
#include "machine/dos/host_process.h"
#include "machine/dos/program.h"
#include "machine/dos/withheld_variables.h"
#include "machine/errors.h"
#include "machine/machine.h"

extern char** environ;

namespace zef {

namespace {

namespace fs = std::filesystem;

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

// The host's PATH and HOME, so that a script finds its tools, and the DOS environment without
// what would reach into the host.
std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> env;
  for (const char* name : {"PATH", "HOME"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const auto& [name, value] : M().dos.environment()) {
    if (!IsWithheld(name)) env.push_back(name + "=" + value);
  }
  return env;
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; entry && *entry; ++entry) env.emplace_back(*entry);
  return env;
}

// Programs run in the current directory, as DOS runs them, opened beneath its drive's root;
// else in the program's own folder.
Descriptor WorkingFolder(const Program& program) {
  try {
    return M().dos.OpenDirectory(".");
  } catch (const DosError&) {
    return Descriptor(program.folder ? ::fcntl(program.folder->get(), F_DUPFD_CLOEXEC, 0) : -1);
  }
}

}  // namespace

void StartProgram(const Program& program, std::string_view tail, CommandOutput& out,
                  const std::optional<std::string>& input) {
  if (!program.file || !program.folder) {
    CommandMessage("Cannot execute " + program.dos_path);
    return;
  }
  HostCommand command;
  const Descriptor directory = WorkingFolder(program);
  command.directory = directory.get();
  if (program.kind == ProgramKind::Dos) {
    const std::vector<std::string>& emulator = M().dos.dos_emulator();
    if (emulator.empty()) {
      CommandMessage("Cannot run DOS programs here: no DOS emulator is set (--dos-emulator).");
      return;
    }
    const std::optional<fs::path> emulator_path = FindOnHostPath(emulator.front());
    if (!emulator_path) {
      CommandMessage("Cannot run DOS programs here: the DOS emulator " + emulator.front() + " was not found.");
      return;
    }
    // The emulator is the person's own host program: it gets their whole environment, which
    // it needs to open its window and its sound.
    command.program = *emulator_path;
    command.arguments.assign(emulator.begin() + 1, emulator.end());
    // The program by the folder it was checked in, handed over open: a folder swapped for a
    // link meanwhile changes nothing the emulator is given.
    command.passed = program.folder->get();
    command.arguments.push_back(std::string(kPassedPath) + "/" + program.name);
    command.environment = HostEnvironment();
  } else {
    command.program = program.host_path;
    command.passed = program.file->get();
    command.run_passed = true;
    command.arguments = ProgramArguments(tail);
    command.environment = ProgramEnvironment();
  }
  try {
    M().dos.interpreter().errorlevel = RunHostProcess(command, out, input) & 0xff;
  } catch (const HostStartError&) {
    CommandMessage("Cannot execute " + program.dos_path);
  }
}

}  // namespace zef
