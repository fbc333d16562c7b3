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

// The emulator used when none is set, and what to do when it is not installed either.
constexpr std::string_view kDefaultDosEmulator = "dosbox";
constexpr std::string_view kNoDosEmulator =
    "Cannot run DOS programs here: no DOS emulator is installed.\r\n"
    "Install dosbox (apt install dosbox), or set one with --dos-emulator.";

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

// The emulator named by the setting, else Debian's DOSBox where it is installed; nothing, with
// the message that says why, when there is none.
std::optional<HostCommand> FindEmulator() {
  std::vector<std::string> emulator = M().dos.dos_emulator();
  const bool chosen = !emulator.empty();
  if (!chosen) emulator = {std::string(kDefaultDosEmulator)};
  const std::optional<fs::path> path = FindOnHostPath(emulator.front());
  if (!path) {
    RefuseProgram(chosen ? "Cannot run DOS programs here: the DOS emulator " + emulator.front() + " was not found."
                         : std::string(kNoDosEmulator));
    return std::nullopt;
  }
  HostCommand command;
  command.program = *path;
  command.arguments.assign(emulator.begin() + 1, emulator.end());
  return command;
}

// Hands the emulator what the shell has as DOSBox takes it, a command of its prompt after each
// "-c": every drive the shell has, at its own letter, by its root opened beneath the drive's
// folder and passed down; the drive and folder current here; the program by its DOS path with
// its tail as typed; at the prompt a pause, so that the emulator's window, which goes with it,
// is read before it goes; and the emulator's end.
void AddDosRun(HostCommand& command, const Program& program, std::string_view tail, std::vector<Descriptor>& roots) {
  Dos& dos = M().dos;
  const auto run = [&](std::string line) {
    command.arguments.emplace_back("-c");
    command.arguments.push_back(std::move(line));
  };
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!dos.HasDrive(letter)) continue;
    try {
      roots.push_back(dos.OpenDirectory(std::string{letter, ':', '\\'}));
    } catch (const DosError&) {
      continue;  // its folder is gone: DOS finds no such drive
    }
    run(std::string("mount ") + static_cast<char>(letter - 'A' + 'a') + " " + PassedPath(command.passed.size()));
    command.passed.push_back(roots.back().get());
    const std::string folder = dos.CurrentDirectory(letter);
    if (folder != "\\") run(std::string("cd ") + letter + ':' + folder);
  }
  const char current = dos.current_drive();
  run(std::string{current, ':'});
  run(program.dos_path + std::string(tail));
  if (dos.interpreter().at_prompt) run("pause");
  run("exit");
}

}  // namespace

void StartProgram(const Program& program, std::string_view tail, CommandOutput& out,
                  const std::optional<std::string>& input) {
  if (!program.file || !program.folder) {
    RefuseProgram("Cannot execute " + program.dos_path);
    return;
  }
  HostCommand command;
  std::vector<Descriptor> roots;
  if (program.kind == ProgramKind::Dos) {
    std::optional<HostCommand> emulator = FindEmulator();
    if (!emulator) return;
    command = std::move(*emulator);
    AddDosRun(command, program, tail, roots);
    // The emulator is the person's own host program: it gets their whole environment, which
    // it needs to open its window and its sound.
    command.environment = HostEnvironment();
  } else {
    command.program = program.host_path;
    command.passed = {program.file->get()};
    command.run_passed = true;
    command.arguments = ProgramArguments(tail);
    command.environment = ProgramEnvironment();
  }
  const Descriptor directory = WorkingFolder(program);
  command.directory = directory.get();
  try {
    M().dos.interpreter().errorlevel = RunHostProcess(command, out, input) & 0xff;
  } catch (const HostStartError&) {
    RefuseProgram("Cannot execute " + program.dos_path);
  }
}

}  // namespace zef
