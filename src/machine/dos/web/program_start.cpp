// Starting a found program in the browser: a real DOS program goes to the page's DOS emulator
// (web/dos_programs.js), which runs it on the shell's drives and puts the files it made, changed
// or deleted back before the shell goes on; a host program cannot run here.
#include <emscripten.h>

#include <string>

#include "machine/dos/command.h"
#include "machine/dos/dos.h"
#include "machine/dos/program.h"
#include "machine/errors.h"
#include "machine/machine.h"

// Resolves when the program has ended and its files are back on the drives, or when it could
// not start (the page has said why); answers 1 when it ran.
EM_ASYNC_JS(int, zef_run_dos_program, (const char* drives, const char* command, int at_prompt), {
  return await Module.zef.runDosProgram(UTF8ToString(drives), UTF8ToString(command), at_prompt !== 0);
});

namespace zef {

namespace {

// Each drive as a line "C|/zef/c|\ZEF": its letter, its folder, its current directory; the
// current drive first, as the program starts there.
std::string DriveLines() {
  const Dos& dos = M().dos;
  std::string lines;
  const char current = dos.current_drive();
  auto add = [&](char letter) {
    try {
      const std::string root = dos.HostPath(std::string(1, letter) + ":\\").string();
      lines += std::string(1, letter) + "|" + root + "|" + dos.CurrentDirectory(letter) + "\n";
    } catch (const DosError&) {
      // a drive whose folder is gone is no drive for the program
    }
  };
  if (dos.HasDrive(current)) add(current);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter != current && dos.HasDrive(letter)) add(letter);
  }
  return lines;
}

}  // namespace

void StartProgram(const Program& program, std::string_view tail, CommandOutput&, const std::optional<std::string>&) {
  if (program.kind != ProgramKind::Dos) {
    RefuseProgram("Programs cannot run in this web version.");
    return;
  }
  // The program by its full DOS name, its tail as typed.
  std::string command = program.dos_path;
  if (!tail.empty() && tail.front() != ' ' && tail.front() != '\t') command += ' ';
  command += tail;
  zef_run_dos_program(DriveLines().c_str(), command.c_str(), M().dos.interpreter().at_prompt ? 1 : 0);
}

}  // namespace zef
