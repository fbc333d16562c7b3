/*
 * Turns DOS byte output into glyphs and cursor moves on the text screen, and keys into edited
 * lines. ConsoleWrite and LineEditor both print to that screen and so share its cursor. The line
 * readers take each key from ReadKey, which first brings the facing layer up to date, and hand it
 * to LineEditor::Key until the result is no longer Editing. After a row fills, the cursor may
 * stand past the last column, and the column arithmetic allows for that.
 */
#include "machine/dos/console.h"

#include <algorithm>
#include <utility>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/speaker_tone.h"
#include "util/cp437.h"

namespace zef {

using namespace std::string_view_literals;

namespace {

constexpr double kBellHz = 880;
constexpr double kBellTicks = 4;
constexpr int kTabWidth = 8;
constexpr char kCtrlC = 3;
constexpr char kCtrlZ = 26;
constexpr uint8_t kF3 = key::kF1 + 2;
constexpr uint8_t kF6 = key::kF1 + 5;

// The column the next character lands in: a row that filled its last column has moved on.
int NextColumn(const ScreenDevice& s) {
  return s.cursor_column() > kTextColumns ? 1 : s.cursor_column();
}

}  // namespace

void ConsoleWrite(std::string_view bytes) {
  ScreenDevice& s = M().screen;
  size_t plain = 0;  // start of the run of glyphs not yet printed
  auto flush = [&](size_t end) {
    if (end > plain) s.Print(bytes.substr(plain, end - plain), false);
    plain = end + 1;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    switch (bytes[i]) {
      case '\r':
        flush(i);
        // After a full row the cursor stands past the last column; moving it to column 1 would let
        // the next text overwrite that row.
        if (s.cursor_column() <= kTextColumns) s.Locate(s.cursor_row(), 1);
        break;
      case '\n':
        flush(i);
        s.Print("", true);
        break;
      case '\b':
        flush(i);
        if (s.cursor_column() > 1) s.Locate(s.cursor_row(), std::min(s.cursor_column() - 1, kTextColumns));
        break;
      case '\t': {
        flush(i);
        const int column = NextColumn(s);
        // From column 6 this prints 8 - 5 = 3 blanks and ends at column 9; from column 1 it prints
        // all 8.
        s.Print(std::string(static_cast<size_t>(kTabWidth - (column - 1) % kTabWidth), ' '), false);
        break;
      }
      case '\a':
        flush(i);
        SpeakerTone(kBellHz, kBellTicks);
        break;
      default: break;
    }
  }
  flush(bytes.size());
}

void ConsoleFreshLine() {
  if (M().screen.cursor_column() != 1) M().screen.Print("", true);
}

std::vector<std::string> TextScreenLines(const ScreenDevice& screen) {
  std::vector<std::string> lines(kTextRows);
  std::string row;
  for (int r = 1; r <= kTextRows; ++r) {
    row.clear();
    for (int c = 1; c <= kTextColumns; ++c) row.push_back(static_cast<char>(screen.cell(r, c).ch));
    // The sv literal keeps the NUL in the search set, so cells holding 0 count as blanks; a plain
    // C string would end before it.
    const size_t end = row.find_last_not_of(" \0"sv);
    lines[static_cast<size_t>(r - 1)] = end == std::string::npos ? std::string() : Cp437ToUtf8(row.substr(0, end + 1));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void FaceTextScreen() {
  const ScreenDevice& screen = M().screen;
  uint64_t& faced = M().dos.interpreter().faced_screen;
  if (screen.generation() == faced) return;
  faced = screen.generation();
  M().facing.SetLines(FacingKind::DosPrompt, TextScreenLines(screen));
}

PromptFacing::PromptFacing()
    : scope_(M().facing, {.kind = FacingKind::DosPrompt, .lines = TextScreenLines(M().screen)}) {
  // scope_ has just taken the current lines, so noting their generation spares the first
  // FaceTextScreen from sending them again.
  M().dos.interpreter().faced_screen = M().screen.generation();
}

std::string ReadKey() {
  FaceTextScreen();
  for (;;) {
    std::string key = M().keyboard.Inkey();
    if (!key.empty()) return key;
  }
}

std::string PressAnyKey() {
  ConsoleWrite("Press any key to continue . . .");
  std::string key = ReadKey();
  if (key == "\x03") ConsoleWrite("^C");
  ConsoleWrite("\r\n");
  return key;
}

void LineEditor::Add(char c) {
  // A full line ignores the character and leaves the screen untouched, keeping text_ and its echo
  // in step.
  if (text_.size() >= kMaxLength) return;
  text_ += c;
  M().screen.Print(std::string_view(&c, 1), false);
  NoteCursor();
}

void LineEditor::Erase() {
  ScreenDevice& s = M().screen;
  // Positions counted along the screen, so that taking back a character may go up a row.
  const int at = (s.cursor_row() - 1) * kTextColumns + (s.cursor_column() - 1) - 1;
  // With 80 columns, row 5 column 1 gives 4 * 80 + 0 - 1 = 319, hence row 4 column 80; a cursor
  // just past the end of row 4 gives the same cell. Negative means the top left corner, with
  // nothing before it.
  if (at < 0) return;
  const int row = at / kTextColumns + 1, column = at % kTextColumns + 1;
  s.Locate(row, column);
  s.Print(" ", false);
  s.Locate(row, column);
  NoteCursor();
}

void LineEditor::NoteCursor() {
  row_ = M().screen.cursor_row();
  column_ = M().screen.cursor_column();
}

std::string LineEditor::Withdraw() {
  const ScreenDevice& s = M().screen;
  if (s.cursor_row() == row_ && s.cursor_column() == column_) {
    // Erase changes only the screen and the noted cursor, so text_.size() stays fixed through the
    // loop.
    for (size_t i = 0; i < text_.size(); ++i) Erase();
  }
  return std::exchange(text_, std::string());
}

LineEditor::Result LineEditor::Key(std::string_view key) {
  if (key.size() == 2 && key[0] == '\0') {
    // The recalled line is a template under the one typed: each character typed stands over
    // one of it, so the next to take is the one at the length typed so far.
    const uint8_t code = static_cast<uint8_t>(key[1]);
    // With "DIR A:" recalled and "CD" typed, F1 adds "R" and F3 adds "R A:". F3 tests kMaxLength
    // itself because Add refuses a full line without growing text_, and the loop would never end.
    if (code == key::kF1 || code == key::kRight) {
      if (text_.size() < recall_.size()) Add(recall_[text_.size()]);
    } else if (code == kF3) {
      while (text_.size() < recall_.size() && text_.size() < kMaxLength) Add(recall_[text_.size()]);
    } else if (code == key::kLeft) {
      return Key(std::string(1, static_cast<char>(key::kBackspace)));
    }
    return Result::Editing;
  }
  if (key.size() != 1) return Result::Editing;
  // Unsigned, so that codes from 128 up pass the test against ' ' below and are typed as glyphs.
  const unsigned char c = static_cast<unsigned char>(key[0]);
  switch (c) {
    case key::kEnter: M().screen.Print("", true); return Result::Done;
    case key::kBackspace:
      if (!text_.empty()) {
        text_.pop_back();
        Erase();
      }
      return Result::Editing;
    case key::kEscape:
      M().screen.Print("\\", true);
      text_.clear();
      return Result::Editing;
    case kCtrlC: M().screen.Print("^C", true); return Result::Cancelled;
    default:
      if (c >= ' ' && c != 127) Add(static_cast<char>(c));
      return Result::Editing;
  }
}

std::optional<std::string> ReadConsoleLine(const std::string& recall) {
  LineEditor editor(recall);
  for (;;) {
    switch (editor.Key(ReadKey())) {
      case LineEditor::Result::Done: return editor.text();
      // Distinct from Enter on an empty line, which answers an empty string.
      case LineEditor::Result::Cancelled: return std::nullopt;
      case LineEditor::Result::Editing: break;
    }
  }
}

ConsoleLine ReadConsoleDeviceLine() {
  LineEditor editor;
  ConsoleLine line;
  for (;;) {
    const std::string key = ReadKey();
    const bool end_mark = key == std::string(1, kCtrlZ) ||
                          (key.size() == 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == kF6);
    if (end_mark && !line.ended) {
      M().screen.Print("^Z", false);
      // Typing abc, F6, Enter answers "abc" with ended set; without F6 it answers "abc" plus CR
      // LF.
      line.text = editor.text();
      line.ended = true;
      continue;
    }
    // After the mark, typed characters are dropped before they reach the editor, so they are
    // neither stored nor echoed.
    if (line.ended && key.size() == 1 && key[0] != kCtrlC && key[0] != key::kEnter) continue;
    switch (editor.Key(key)) {
      case LineEditor::Result::Done:
        if (!line.ended) line.text = editor.text() + "\r\n";
        return line;
      case LineEditor::Result::Cancelled: return ConsoleLine{{}, true, true};
      case LineEditor::Result::Editing: break;
    }
  }
}

}  // namespace zef
