// The batch language of the command interpreter: batch files read a line at a time (opened
// again for each, as DOS does, so a file that changes or goes away while it runs is read as it
// is then), their parameters and the environment's variables put into each line, and the
// commands that only make sense there: GOTO, SHIFT, CALL, IF and FOR.
#include "machine/dos/batch.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/dos/program.h"
#include "machine/dos/stage_parse.h"
#include "machine/errors.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

constexpr int kCtrlZ = 0x1A;  // ends a batch file as it ends a text file

Dos::Interpreter& State() { return M().dos.interpreter(); }

// The line of the file at `offset`, which moves past it (and to the end after a Ctrl+Z);
// nothing at the end. A line longer than kMaxBatchLine keeps its start. Errors as OpenFile.
std::optional<std::string> ReadLineAt(const std::string& path, uint32_t& offset) {
  const std::unique_ptr<DosFile> file = M().dos.OpenFile(path, FileMode::Input);
  const uint32_t length = file->Length();
  if (offset >= length) return std::nullopt;
  file->Seek(offset);
  std::string line;
  for (;;) {
    const int c = file->Get();
    if (c < 0) break;
    if (c == kCtrlZ) {
      offset = length;
      if (line.empty()) return std::nullopt;
      break;
    }
    ++offset;
    if (c == '\n') break;
    if (c != '\r' && line.size() < kMaxBatchLine) line += static_cast<char>(c);
  }
  return line;
}

size_t SkipDelimiters(std::string_view text, size_t i) {
  while (i < text.size() && IsDelimiter(text[i])) ++i;
  return i;
}

// The next word of `text` from `i`, which moves past it.
std::string_view NextWord(std::string_view text, size_t& i) {
  i = SkipDelimiters(text, i);
  const size_t start = i;
  while (i < text.size() && !IsDelimiter(text[i])) ++i;
  return text.substr(start, i - start);
}

// Takes every waiting key off the keyboard and puts back those after the last break key,
// answering whether there was one: a break drops what was typed ahead of it.
bool BreakWaiting() {
  Keyboard& keyboard = M().keyboard;
  std::vector<std::string> kept;
  bool broken = false;
  for (std::string key = keyboard.Inkey(); !key.empty(); key = keyboard.Inkey()) {
    if (IsBreakKey(key)) {
      broken = true;
      kept.clear();
    } else {
      kept.push_back(std::move(key));
    }
  }
  for (const std::string& key : kept) {
    keyboard.Push(static_cast<uint8_t>(key[0]), key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0);
  }
  return broken;
}

// "Terminate batch job (Y/N)?" until Y or N; a break key there is a yes.
bool AskTerminate() {
  ConsoleFreshLine();
  ConsoleWrite("Terminate batch job (Y/N)?");
  for (;;) {
    const std::string key = ReadKey();
    if (key == "y" || key == "Y" || IsBreakKey(key)) {
      CommandMessage(IsBreakKey(key) ? "^C" : key);
      return true;
    }
    if (key == "n" || key == "N") {
      CommandMessage(key);
      return false;
    }
  }
}

// Ends every batch file that runs, the CALLing ones too.
void EndAllBatches() {
  for (BatchFrame* frame = State().batch; frame; frame = frame->outer) frame->ended = true;
}

// Whether a break came (at a PAUSE, or waiting on the keyboard) and the person chose to end the
// batch files; a break at the prompt, outside them, only shows "^C" and answers true.
bool BreakEnds() {
  Dos::Interpreter& state = State();
  const bool at_pause = std::exchange(state.break_pending, false);
  if (!BreakWaiting() && !at_pause) return false;
  if (!at_pause) ConsoleWrite("^C");
  if (!state.batch) {
    ConsoleWrite("\r\n");
    return true;
  }
  if (!AskTerminate()) return false;
  EndAllBatches();
  return true;
}

// A command about to run, shown as typed at the prompt while ECHO is on.
void EchoCommand(std::string_view command) {
  ShowPrompt();
  CommandMessage(command);
}

void RunBatchLine(const BatchFrame& frame, std::string_view raw) {
  const std::string line = ExpandBatchLine(raw, frame);
  const size_t start = SkipDelimiters(line, 0);
  if (start == line.size() || line[start] == ':') return;  // a blank line or a label
  if (State().echo && line[start] != '@') EchoCommand(std::string_view(line).substr(start));
  RunCommandLine(line);
}

void RunFrame(BatchFrame& frame) {
  Dos::Interpreter& state = State();
  while (!frame.ended && !state.exit) {
    if (BreakEnds()) break;
    std::optional<std::string> line;
    try {
      line = ReadLineAt(frame.path, frame.offset);
    } catch (const DosError&) {
      CommandMessage("Batch file missing");
      break;
    }
    if (!line) break;
    RunBatchLine(frame, *line);
    if (!frame.chain_path.empty() && !frame.ended) {
      frame.path = std::exchange(frame.chain_path, {});
      frame.params = {std::exchange(frame.chain_name, {})};
      for (std::string& word : SplitWords(std::exchange(frame.chain_tail, {}))) frame.params.push_back(std::move(word));
      frame.shift = 0;
      frame.offset = 0;
    }
  }
}

// IF [NOT] ERRORLEVEL n | EXIST name | a==b, then the command; false when it is malformed.
bool RunIf(std::string_view text) {
  size_t i = 0;
  std::string_view word = NextWord(text, i);
  bool negate = false;
  if (SameIgnoringCase(word, "NOT")) {
    negate = true;
    word = NextWord(text, i);
  }
  bool holds = false;
  if (SameIgnoringCase(word, "ERRORLEVEL")) {
    const std::string_view number = NextWord(text, i);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return false;
    int level = 0;
    for (const char digit : number) level = std::min(level * 10 + (digit - '0'), 1000);
    holds = State().errorlevel >= level;
  } else if (SameIgnoringCase(word, "EXIST")) {
    const std::string name(NextWord(text, i));
    if (name.empty()) return false;
    try {
      holds = IsDeviceName(name) || M().dos.Exists(name);
      if (!holds && HasWildcards(name)) {
        for (const DirEntry& entry : M().dos.Match(name)) holds = holds || !entry.directory;
      }
    } catch (const DosError&) {
      holds = false;
    }
  } else {
    // Two strings: the first up to "==", the second up to the next delimiter.
    i = SkipDelimiters(text, i - word.size());
    const size_t equals = text.find("==", i);
    if (equals == std::string_view::npos) return false;
    std::string_view first = text.substr(i, equals - i);
    first = first.substr(0, first.find_last_not_of(" \t") + 1);
    i = equals + 2;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t second_start = i;
    while (i < text.size() && !IsDelimiter(text[i])) ++i;
    const std::string_view second = text.substr(second_start, i - second_start);
    if (first.empty() || second.empty()) return false;
    holds = first == second;
  }
  const std::string_view command = text.substr(SkipDelimiters(text, i));
  if (command.empty()) return false;
  if (holds != negate) RunCommandLine(command);
  return true;
}

// What a FOR's set stands for: each word, and for one with wildcards the files it matches,
// named with the path it was given.
std::vector<std::string> ForValues(std::string_view set) {
  std::vector<std::string> values;
  for (const std::string& item : SplitWords(set)) {
    if (!HasWildcards(item)) {
      values.push_back(item);
      continue;
    }
    const size_t cut = item.find_last_of("\\/:");
    const std::string prefix = cut == std::string::npos ? std::string() : item.substr(0, cut + 1);
    try {
      for (const DirEntry& entry : M().dos.Match(item)) {
        if (!entry.directory) values.push_back(prefix + ToUpperAscii(entry.name));
      }
    } catch (const DosError&) {
    }
  }
  return values;
}

// FOR %v IN (set) DO command; false when it is malformed.
bool RunFor(std::string_view text) {
  size_t i = SkipDelimiters(text, 0);
  if (i + 2 > text.size() || text[i] != '%' || IsDelimiter(text[i + 1])) return false;
  const std::string variable(text.substr(i, 2));
  i += 2;
  if (i < text.size() && !IsDelimiter(text[i])) return false;
  if (!SameIgnoringCase(NextWord(text, i), "IN")) return false;
  i = SkipDelimiters(text, i);
  if (i == text.size() || text[i] != '(') return false;
  const size_t close = text.find(')', i);
  if (close == std::string_view::npos) return false;
  const std::string_view set = text.substr(i + 1, close - i - 1);
  i = close + 1;
  if (!SameIgnoringCase(NextWord(text, i), "DO")) return false;
  const std::string_view command = text.substr(SkipDelimiters(text, i));
  if (command.empty()) return false;
  size_t first = 0;
  if (SameIgnoringCase(NextWord(command, first), "FOR")) {
    CommandMessage("FOR cannot be nested");
    return true;
  }
  for (const std::string& value : ForValues(set)) {
    std::string line;
    for (size_t at = 0; at < command.size();) {
      if (command.compare(at, variable.size(), variable) == 0) {
        line += value;
        at += variable.size();
      } else {
        line += command[at++];
      }
    }
    if (State().echo) EchoCommand(line);
    RunCommandLine(line);
    if (State().exit || (State().batch && State().batch->ended) || BreakEnds()) break;
  }
  return true;
}

}  // namespace

bool IsBreakKey(std::string_view key) { return key == "\x03" || key == std::string_view("\0\0", 2); }

void NoteBreakKey(std::string_view key) {
  if (IsBreakKey(key) && State().batch) State().break_pending = true;
}

std::string ExpandBatchLine(std::string_view line, const BatchFrame& frame) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 == line.size()) break;  // a lone % at the end
    const char next = line[i + 1];
    if (next == '%') {
      out += '%';
      i += 2;
    } else if (next >= '0' && next <= '9') {
      const size_t index = frame.shift + static_cast<size_t>(next - '0');
      if (index < frame.params.size()) out += frame.params[index];
      i += 2;
    } else {
      const size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) {
        ++i;  // a lone %
        continue;
      }
      out += M().dos.Environ(ToUpperAscii(line.substr(i + 1, close - i - 1)));
      i = close + 1;
    }
  }
  return out;
}

void RunBatchFile(std::string_view path, std::string_view name, std::string_view tail, bool call) {
  Dos::Interpreter& state = State();
  BatchFrame* const outer = state.batch;
  if (outer && !call) {
    outer->chain_path = path;
    outer->chain_name = name;
    outer->chain_tail = tail;
    return;
  }
  BatchFrame frame;
  frame.path = path;
  frame.params.emplace_back(name);
  for (std::string& word : SplitWords(tail)) frame.params.push_back(std::move(word));
  frame.depth = outer ? outer->depth + 1 : 1;
  frame.outer = outer;
  if (frame.depth > kMaxBatchDepth) {
    CommandMessage("Insufficient memory");
    return;
  }
  // Whatever ends the file (an error thrown included), the prompt gets back its own ECHO.
  struct Restore {
    Dos::Interpreter& state;
    BatchFrame* outer;
    bool echo;
    ~Restore() {
      state.batch = outer;
      if (!outer) {
        state.echo = echo;
        state.break_pending = false;
      }
    }
  } restore{state, outer, state.echo};
  state.batch = &frame;
  RunFrame(frame);
}

bool RunConditionalLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (IsDelimiter(line[i]) || line[i] == '@')) ++i;
  const size_t start = i;
  while (i < line.size() && !IsDelimiter(line[i])) ++i;
  const std::string word = ToUpperAscii(line.substr(start, i - start));
  if (word != "IF" && word != "FOR") return false;
  const std::string_view rest = line.substr(i);
  // "IF /?" and "FOR /?" go the way of every command: to their usage text.
  size_t first = 0;
  while (first < rest.size() && IsDelimiter(rest[first])) ++first;
  if (rest.substr(first, 2) == "/?") return false;
  if (!(word == "IF" ? RunIf(rest) : RunFor(rest))) CommandMessage("Syntax error");
  return true;
}

void CommandIf(CommandContext& ctx) {
  if (!RunIf(ctx.tail)) CommandMessage("Syntax error");
}

void CommandFor(CommandContext& ctx) {
  if (!RunFor(ctx.tail)) CommandMessage("Syntax error");
}

void CommandGoto(CommandContext& ctx) {
  BatchFrame* const frame = State().batch;
  if (!frame) return;
  size_t i = 0;
  std::string_view label = NextWord(ctx.tail, i);
  if (!label.empty() && label[0] == ':') label.remove_prefix(1);
  label = label.substr(0, 8);
  uint32_t at = 0;
  for (;;) {
    std::optional<std::string> line;
    try {
      line = ReadLineAt(frame->path, at);
    } catch (const DosError&) {
      CommandMessage("Batch file missing");
      frame->ended = true;
      return;
    }
    if (!line) break;
    const size_t start = SkipDelimiters(*line, 0);
    if (start == line->size() || (*line)[start] != ':') continue;
    size_t end = start + 1;
    std::string_view found = NextWord(*line, end);
    if (!label.empty() && SameIgnoringCase(found.substr(0, 8), label)) {
      frame->offset = at;
      return;
    }
  }
  CommandMessage("Label not found");
  frame->ended = true;
}

void CommandShift(CommandContext&) {
  BatchFrame* const frame = State().batch;
  if (frame && frame->shift < frame->params.size()) ++frame->shift;
}

void CommandCall(CommandContext& ctx) {
  const ParsedStage stage = ParseStage(ctx.tail);
  if (stage.kind != ParsedStage::Kind::Program) {
    RunCommandLine(ctx.tail);
    return;
  }
  const std::optional<Program> program = FindProgram(stage.word);
  if (program && program->kind == ProgramKind::Batch) {
    RunBatchFile(program->dos_path, stage.word, stage.tail, true);
  } else if (!RunProgram(stage.word, stage.tail, ctx.out, std::nullopt)) {
    ctx.out.Line("Bad command or file name");
  }
}

}  // namespace zef
