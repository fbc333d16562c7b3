// The interpreter at the keyboard: the prompt, the typed line and the command it names, until
// EXIT.
#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/dos/system_commands.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

std::string PromptText() {
  Dos& dos = M().dos;
  std::string pattern = dos.Environ("PROMPT");
  if (pattern.empty()) pattern = "$N$G";  // DOS's own: "C>"
  const char drive = dos.current_drive();
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '$') {
      text += pattern[i];
      continue;
    }
    if (++i == pattern.size()) break;
    switch (ToUpperAscii(pattern.substr(i, 1))[0]) {
      case 'P':
        text += std::string{drive, ':'};
        try {
          text += dos.CurrentDirectory(drive);
        } catch (const DosError&) {
        }
        break;
      case 'N': text += drive; break;
      case 'G': text += '>'; break;
      case 'L': text += '<'; break;
      case 'B': text += '|'; break;
      case 'Q': text += '='; break;
      case '$': text += '$'; break;
      case '_': text += "\r\n"; break;
      case 'H': text += '\b'; break;
      case 'E': text += '\x1b'; break;
      case 'T': text += M().clock.TimeText() + ".00"; break;
      case 'D': text += DosDateText(M().clock.Today()); break;
      case 'V': text += kDosVersion; break;
      default: break;  // DOS shows nothing for a code it does not know
    }
  }
  return text;
}

void ShowPrompt() {
  const ScreenDevice& screen = M().screen;
  if (screen.cursor_row() != 1 || screen.cursor_column() != 1) {
    ConsoleFreshLine();
    ConsoleWrite("\r\n");
  }
  ConsoleWrite(PromptText());
}

void RunPrompt() {
  Dos::Interpreter& state = M().dos.interpreter();
  state.exit = false;
  // Set while the prompt runs, and put back however it ends.
  struct AtPrompt {
    explicit AtPrompt(bool& flag) : flag_(flag), was_(flag) { flag = true; }
    ~AtPrompt() { flag_ = was_; }
    bool& flag_;
    bool was_;
  } at_prompt(state.at_prompt);
  while (!state.exit) {
    // A blank line between one command and the next prompt, except on a cleared screen.
    if (state.echo) {
      ShowPrompt();
    } else {
      ConsoleFreshLine();
    }
    const std::optional<std::string> line = ReadConsoleLine(state.last_line);
    if (!line) continue;
    if (!line->empty()) state.last_line = *line;
    RunCommandLine(*line);  // a failure has been said; the prompt goes on
  }
}

}  // namespace zef
