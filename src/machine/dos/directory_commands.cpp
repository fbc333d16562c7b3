// The internal commands that work on directories: cd, md and rd.
#include "machine/dos/command.h"
#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

// True for "A:" but not for "A:\", which cd takes as a directory to change to.
bool IsDriveOnly(std::string_view word) { return word.size() == 2 && word[1] == ':'; }

}  // namespace

// Given a path, ChDir sets the current directory of that path's drive only; the current drive
// stays as it is.
void CommandCd(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 0, 1)) return;
  Dos& dos = M().dos;
  if (a.words.empty() || IsDriveOnly(a.words[0])) {
    const char drive = a.words.empty() ? dos.current_drive() : ToUpperAscii(a.words[0])[0];
    try {
      // CurrentDirectory starts with a backslash, and is just that at the root, so the line reads
      // "C:\" there.
      ctx.out.Line(std::string{drive, ':'} + dos.CurrentDirectory(drive));
    } catch (const DosError&) {
      CommandMessage("Invalid drive specification");
    }
    return;
  }
  try {
    dos.ChDir(a.words[0]);
  } catch (const DosError&) {
    CommandMessage("Invalid directory");
  }
}

void CommandMd(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 1, 1)) return;
  try {
    M().dos.MkDir(a.words[0]);
  } catch (const DosError&) {
    // One message serves every refusal, such as a name that exists already or that belongs to a
    // device.
    CommandMessage("Unable to create directory");
  }
}

void CommandRd(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 1, 1)) return;
  Dos& dos = M().dos;
  try {
    // The current directory of its drive is not removed, and DOS says which one it is.
    const std::string full = dos.FullPath(a.words[0]);
    // A root such as "C:\" has 3 characters and skips this test; RmDir refuses it. RmDir also
    // refuses a parent of the current directory, which then gets the general message below.
    if (full.size() > 3 && full == std::string{full[0], ':'} + dos.CurrentDirectory(full[0])) {
      CommandMessage("Attempt to remove current directory - " + full);
      return;
    }
    dos.RmDir(a.words[0]);
  } catch (const DosError&) {
    CommandMessage("Invalid path, not directory,");
    CommandMessage("or directory not empty");
  }
}

}  // namespace zef
