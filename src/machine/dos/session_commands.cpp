// The internal commands of the interpreter itself: cls, echo, set, path, prompt, ver, exit, rem
// and pause.
#include "machine/dos/batch.h"
#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

// Empty text counts as blank too, so a bare command word and one followed only by spaces take the
// same branch in the callers.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  // A non-blank character is known to exist here, so the second search cannot fail: "  on " has
  // start 2 and last 3, giving length 2.
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The text of ECHO, PROMPT and SET: what follows the one character that ends the command word.
std::string_view Operand(std::string_view tail) { return tail.empty() ? tail : tail.substr(1); }

}  // namespace

void CommandCls(CommandContext& ctx) {
  // With output redirected, neither the screen nor the redirection target is touched.
  if (ctx.out.to_screen()) M().screen.Clear();
}

void CommandEcho(CommandContext& ctx) {
  Dos::Interpreter& state = M().dos.interpreter();
  if (IsBlank(ctx.tail)) {
    ctx.out.Line(state.echo ? "ECHO is on" : "ECHO is off");
    return;
  }
  const std::string_view text = Operand(ctx.tail);
  const std::string word = ToUpperAscii(Trimmed(text));
  // The blank test above has already returned for an empty tail, so index 0 exists. Only a space
  // or tab lets ON and OFF switch the state: "echo.on" arrives as ".on" and prints "on", and
  // "echo." prints an empty line.
  if (ctx.tail[0] == ' ' || ctx.tail[0] == '\t') {
    if (word == "ON" || word == "OFF") {
      state.echo = word == "ON";
      return;
    }
  }
  ctx.out.Line(text);
}

void CommandSet(CommandContext& ctx) {
  Dos& dos = M().dos;
  if (IsBlank(ctx.tail)) {
    for (const auto& [name, value] : dos.environment()) ctx.out.Line(name + "=" + value);
    return;
  }
  // Only leading blanks go. Those around "=" stay, so "set a = b" passes the name "a " and the
  // value " b".
  const std::string_view text = std::string_view(ctx.tail).substr(ctx.tail.find_first_not_of(" \t"));
  // The first "=" divides, so "A=B=C" sets A to "B=C", and "A=" passes an empty value.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    CommandMessage("Syntax error");
    return;
  }
  try {
    dos.SetEnviron(text.substr(0, equals), text.substr(equals + 1));
  } catch (const DosError&) {
    CommandMessage("Syntax error");
  }
}

void CommandPath(CommandContext& ctx) {
  Dos& dos = M().dos;
  if (IsBlank(ctx.tail)) {
    const std::string path = dos.Environ("PATH");
    ctx.out.Line(path.empty() ? std::string("No Path") : "PATH=" + path);
    return;
  }
  const std::string_view path = Trimmed(Operand(ctx.tail));
  // A lone ";" stores an empty path. Otherwise the view refers to the upper-cased temporary, which
  // lives until the call has returned.
  dos.SetEnviron("PATH", path == ";" ? std::string_view() : ToUpperAscii(path));
}

void CommandPrompt(CommandContext& ctx) {
  // Blanks at the end of the text are kept, since a prompt may be meant to end in one.
  M().dos.SetEnviron("PROMPT", IsBlank(ctx.tail) ? std::string_view() : Operand(ctx.tail));
}

void CommandVer(CommandContext& ctx) {
  ctx.out.Line("");
  ctx.out.Line(kDosVersion);
}

void CommandExit(CommandContext&) { M().dos.interpreter().exit = true; }

void CommandRem(CommandContext&) {}

void CommandPause(CommandContext&) { NoteBreakKey(PressAnyKey()); }

}  // namespace zef
