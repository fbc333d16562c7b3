#pragma once
// Programs named at the prompt or in the Run dialog: finding them on the drives, and starting
// them, which each build does in its own way (on the host, or not at all in the browser).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/descriptor.h"

namespace zef {

class CommandOutput;

// A batch file (.BAT) is run by the interpreter itself, a line at a time.
enum class ProgramKind { Host, Dos, Batch };

struct Program {
  std::string dos_path;  // as found: "C:\ZEF\GAME.EXE"
  std::filesystem::path host_path;
  ProgramKind kind = ProgramKind::Host;
  // The file as it was checked, opened beneath its drive's root, and the folder that holds it
  // under `name`: what starts is this file, whatever took its path meanwhile.
  std::shared_ptr<const Descriptor> file, folder;
  std::string name;
};

// The program a command word names, looked up as DOS does; nothing when there is none.
std::optional<Program> FindProgram(std::string_view word);

// Says why a program cannot run. Away from the prompt (from the Run dialog, whose screen goes
// when the program ends) the message stays until a key or a click.
void RefuseProgram(std::string_view message);

// Runs the program to its end, its messages on the console; what it returned is left in the
// interpreter's `errorlevel`.
void StartProgram(const Program& program, std::string_view tail, CommandOutput& out,
                  const std::optional<std::string>& input);

}  // namespace zef
