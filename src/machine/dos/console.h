#pragma once
// The console as DOS programs see it: bytes written to the text screen with the control codes
// DOS gives meaning to, and keys taken from the keyboard buffer, with its line editing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/facing.h"
#include "machine/screen.h"

namespace zef {

// Writes to the text screen: CR back to the start of the row, LF to the start of the next one
// (so CR LF and LF alone both end a line), BS one column left, TAB to the next multiple of 8,
// BEL a short beep; every other byte shows its glyph.
void ConsoleWrite(std::string_view bytes);
// Starts a new row unless the cursor is already at the start of one.
void ConsoleFreshLine();

// The text screen's rows as the person reads them: UTF-8, without the blanks at their ends or the
// blank rows at the bottom.
std::vector<std::string> TextScreenLines(const ScreenDevice& screen);
// Brings the DOS prompt's layer of what the person faces up to the text screen, when the screen
// changed since it was last brought: once a key is waited for, or a program's output came.
void FaceTextScreen();
// While it lives, the text screen faces the person as the DOS prompt: for as long as the shell
// has handed the screen to DOS.
class PromptFacing {
 public:
  PromptFacing();

 private:
  FacingScope scope_;
};

// Waits for one key: one character, or character 0 and the scan code.
std::string ReadKey();
// "Press any key to continue . . ." and the wait for the key, which it answers ("^C" shown for
// Ctrl+C).
std::string PressAnyKey();

// The editing of one typed line, a key at a time, echoed on the screen as it is typed.
class LineEditor {
 public:
  static constexpr size_t kMaxLength = 127;  // DOS's input buffer holds 127 and the CR

  enum class Result { Editing, Done, Cancelled };
  // `recall` is what F1 and F3 type again (the previous line).
  explicit LineEditor(std::string recall = {}) : recall_(std::move(recall)) {}

  // Enter ends the line (Done), Ctrl+C drops it (Cancelled, "^C" shown). Backspace (and the
  // left arrow) takes back one character, Escape starts the line again on a new row ("\"
  // shown); F1 (and the right arrow) types the recalled line's next character, F3 the rest of
  // it. Other control keys and extended keys are ignored.
  Result Key(std::string_view key);
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }
  // Takes the line back (from the screen too, unless something was written after it) and
  // answers what it held.
  std::string Withdraw();

 private:
  void Add(char c);
  void Erase();
  void NoteCursor();

  std::string text_;
  std::string recall_;
  int row_ = 0, column_ = 0;  // where the echo of the line ends
};

// One line typed at the console device CON: up to Enter, with CR LF after it; or up to a Ctrl+Z
// (F6 types one, shown as "^Z"), which ends the input, and Enter after it.
struct ConsoleLine {
  std::string text;
  bool ended = false;      // a Ctrl+Z was typed
  bool cancelled = false;  // Ctrl+C dropped the line and the input
};
ConsoleLine ReadConsoleDeviceLine();

// Reads a line from the keyboard with LineEditor; empty when Ctrl+C dropped it.
std::optional<std::string> ReadConsoleLine(const std::string& recall = {});

}  // namespace zef
