// MORE: standard input shown a screen at a time, "-- More --" and a key between screens.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace zef {

namespace {

constexpr char kCtrlC = 3;
constexpr char kCtrlZ = 26;
constexpr int kTabWidth = 8;
// A screen holds the rows of text and the row of the prompt.
constexpr int kPageRows = kTextRows - 1;

// Follows where the text lands on the screen as the console shows it, and asks for a key once a
// screen's worth of rows has gone by, before the next character would scroll the first of them
// away. Written elsewhere than the screen, the text goes through whole: there is no one to page
// for.
class Pager {
 public:
  explicit Pager(CommandOutput& out) : out_(out), paging_(out.to_screen()) {}

  // Shows the text up to a Ctrl+Z; false once the text has ended (Ctrl+Z, or Ctrl+C at the
  // prompt).
  bool Show(std::string_view text) {
    size_t shown = 0;  // start of what is not yet written
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == kCtrlZ) {
        out_.Text(text.substr(shown, i - shown));
        return false;
      }
      if (!paging_) continue;
      if (c == '\r' || c == '\b' || c == '\a') {
        if (c == '\r' && column_ < kTextColumns) column_ = 0;
        if (c == '\b' && column_ > 0) --column_;
        continue;
      }
      // A row that filled its last column moves on with the next character to show.
      if (c != '\n' && column_ == kTextColumns) NewRow();
      if (rows_ >= kPageRows) {
        out_.Text(text.substr(shown, i - shown));
        shown = i;
        if (!AskToGoOn()) return false;
      }
      if (c == '\n') {
        NewRow();
      } else if (c == '\t') {
        column_ += kTabWidth - column_ % kTabWidth;
      } else {
        ++column_;
      }
    }
    out_.Text(text.substr(shown));
    return true;
  }

 private:
  void NewRow() {
    ++rows_;
    column_ = 0;
  }

  bool AskToGoOn() {
    ConsoleWrite("-- More --");
    const std::string key = ReadKey();
    if (key == std::string(1, kCtrlC)) {
      ConsoleWrite("^C\r\n");
      return false;
    }
    ConsoleWrite("\r\n");
    rows_ = 0;
    column_ = 0;
    return true;
  }

  CommandOutput& out_;
  const bool paging_;
  int rows_ = 0;
  int column_ = 0;
};

}  // namespace

void CommandMore(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 0, 1)) return;
  std::string read;
  const std::string* input = ctx.input;
  if (!a.words.empty()) {
    if (ReportMissingDevice(a.words[0], false)) return;
    const std::unique_ptr<DosFile> file = M().dos.OpenFile(a.words[0], FileMode::Input);
    for (int c = file->Get(); c >= 0; c = file->Get()) read += static_cast<char>(c);
    input = &read;
  }
  Pager pager(ctx.out);
  if (input) {
    pager.Show(*input);
    return;
  }
  // Without a file or a pipe MORE reads the keyboard, a line at a time, up to Ctrl+Z.
  for (ConsoleLine line = ReadConsoleDeviceLine(); !line.cancelled; line = ReadConsoleDeviceLine()) {
    if (!pager.Show(line.text) || line.ended) return;
  }
}

}  // namespace zef
