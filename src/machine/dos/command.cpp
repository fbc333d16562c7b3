#include "machine/dos/command.h"

#include <algorithm>
#include <iterator>

#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

namespace {

constexpr InternalCommand kCommands[] = {
    {"CD", CommandCd},         {"CHDIR", CommandCd},    {"CLS", CommandCls},
    {"COPY", CommandCopy},     {"DEL", CommandDel},     {"DIR", CommandDir},
    {"ECHO", CommandEcho},     {"ERASE", CommandDel},   {"EXIT", CommandExit},
    {"MD", CommandMd},         {"MKDIR", CommandMd},    {"PATH", CommandPath},
    {"PAUSE", CommandPause},   {"PROMPT", CommandPrompt}, {"RD", CommandRd},
    {"REM", CommandRem},       {"REN", CommandRen},     {"RENAME", CommandRen},
    {"RMDIR", CommandRd},      {"SET", CommandSet},     {"TYPE", CommandType},
    {"VER", CommandVer},
};

const InternalCommand* FindCommand(std::string_view name) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [name](const InternalCommand& c) { return c.name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// The characters that separate words of a command line, as COMMAND splits them.
bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsDelimiter(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsDelimiter(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

struct Redirection {
  std::string input, output;
  bool append = false;
  bool missing_name = false;
};

// One stage of a pipe without its redirections, which go to `r`. A redirection's name ends
// where the next word could start, so taking it out leaves the words apart ("echo hi>x.txt"
// echoes "hi", "echo hi >x.txt" "hi ").
std::string TakeRedirections(std::string_view stage, Redirection& r) {
  std::string rest;
  size_t i = 0;
  while (i < stage.size()) {
    const char c = stage[i++];
    if (c != '<' && c != '>') {
      rest += c;
      continue;
    }
    const bool append = c == '>' && i < stage.size() && stage[i] == '>';
    if (append) ++i;
    while (i < stage.size() && IsDelimiter(stage[i])) ++i;
    const size_t start = i;
    while (i < stage.size() && !IsDelimiter(stage[i]) && stage[i] != '<' && stage[i] != '>') ++i;
    std::string name(stage.substr(start, i - start));
    if (name.empty()) r.missing_name = true;
    if (c == '<') {
      r.input = std::move(name);
    } else {
      r.output = std::move(name);
      r.append = append;
    }
  }
  return rest;
}

std::string_view ErrorText(int code) {
  switch (code) {
    case err::kFileNotFound: return "File not found";
    case err::kPathNotFound: return "Path not found";
    case err::kDeviceUnavailable: return "Invalid drive specification";
    case err::kBadFileName: return "Invalid filename";
    case err::kFileAlreadyOpen:
    case err::kPermissionDenied:
    case err::kPathFileAccessError: return "Access denied";
    case err::kDiskFull: return "Insufficient disk space";
    default: return "General failure";
  }
}

// What a redirection after < gives the program as its standard input.
std::string ReadWholeFile(std::string_view name) {
  const std::unique_ptr<DosFile> file = M().dos.OpenFile(name, FileMode::Input);
  std::string bytes;
  for (int c = file->Get(); c >= 0; c = file->Get()) bytes += static_cast<char>(c);
  return bytes;
}

bool IsReadOnly(std::string_view name) {
  try {
    const std::vector<DirEntry> found = M().dos.Match(name);
    return found.size() == 1 && found[0].read_only;
  } catch (const DosError&) {
    return false;
  }
}

bool IsDriveChange(std::string_view word) {
  return word.size() == 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// `piped` is what the stage before wrote; `pipe_out` says whether a stage follows to read this
// one's output.
std::optional<std::string> RunStage(std::string_view stage, std::optional<std::string> piped,
                                    bool pipe_out) {
  // A stage that fails still gives the next one its input: none.
  const std::optional<std::string> nothing =
      pipe_out ? std::optional<std::string>(std::string()) : std::nullopt;
  Redirection redirection;
  const std::string text = TakeRedirections(stage, redirection);
  if (redirection.missing_name) {
    CommandMessage("Syntax error");
    return nothing;
  }
  CommandOutput out = pipe_out ? CommandOutput::Memory() : CommandOutput::Screen();
  const FileDevice device = MachineDevice(DeviceBase(redirection.output));
  if (device == FileDevice::Nul) {
    out = CommandOutput::Discard();
  } else if (device == FileDevice::Console) {
    out = CommandOutput::Screen();
  } else if (ReportMissingDevice(redirection.output, true)) {
    return nothing;
  } else if (!redirection.output.empty()) {
    try {
      out = CommandOutput::ToFile(M().dos.OpenFile(
          redirection.output, redirection.append ? FileMode::Append : FileMode::Output));
    } catch (const DosError&) {
      CommandMessage(IsReadOnly(redirection.output) ? "Access denied" : "File creation error");
      return nothing;
    }
  }
  std::optional<std::string> input = std::move(piped);
  if (!redirection.input.empty()) {
    if (ReportMissingDevice(redirection.input, false)) return nothing;
    if (!IsDeviceName(redirection.input) && !M().dos.Exists(redirection.input)) {
      CommandMessage("File not found");
      return nothing;
    }
    try {
      input = ReadWholeFile(redirection.input);
    } catch (const DosError& e) {
      CommandMessage(ErrorText(e.code));
      return nothing;
    }
  }

  // The command word ends at a delimiter; an internal command also ends before "/", "\" or "."
  // ("dir/b", "cd\", "cd.."), a program before "/".
  size_t start = 0;
  while (start < text.size() && (IsDelimiter(text[start]) || text[start] == '@')) ++start;
  if (start == text.size()) return nothing;
  size_t end = start;
  while (end < text.size() && !IsDelimiter(text[end])) ++end;
  std::string word = ToUpperAscii(std::string_view(text).substr(start, end - start));
  const InternalCommand* command = FindCommand(word);
  if (!command) {
    const size_t cut = word.find_first_of("/\\.");
    if (cut != std::string::npos && cut > 0 && FindCommand(word.substr(0, cut))) {
      end = start + cut;
      word.resize(cut);
      command = FindCommand(word);
    }
  }
  try {
    if (command) {
      CommandContext ctx{word, SplitWords(std::string_view(text).substr(end)), text.substr(end), out};
      command->run(ctx);
    } else if (IsDriveChange(word)) {
      try {
        M().dos.SetCurrentDrive(word[0]);
      } catch (const DosError&) {
        CommandMessage("Invalid drive specification");
      }
    } else {
      const size_t program_end = std::min(text.find('/', start), end);
      const std::string_view program = std::string_view(text).substr(start, program_end - start);
      if (!RunProgram(program, std::string_view(text).substr(program_end), out, input)) {
        out.Line("Bad command or file name");
      }
    }
    out.Close();
  } catch (const DosError& e) {
    CommandMessage(ErrorText(e.code));
    // What the command wrote before it failed is kept, unless the writing itself failed.
    try {
      out.Close();
    } catch (const DosError&) {
    }
  }
  if (!pipe_out) return std::nullopt;
  return out.TakeMemory();
}

}  // namespace

CommandOutput CommandOutput::Screen() { return CommandOutput(Sink::Screen); }
CommandOutput CommandOutput::Discard() { return CommandOutput(Sink::Discard); }
CommandOutput CommandOutput::Memory() { return CommandOutput(Sink::Memory); }
CommandOutput CommandOutput::ToFile(std::unique_ptr<DosFile> file) {
  return CommandOutput(Sink::File, std::move(file));
}

void CommandOutput::Line(std::string_view text) {
  switch (sink_) {
    case Sink::Screen:
      ConsoleWrite(text);
      ConsoleWrite("\r\n");
      break;
    case Sink::File:
      file_->Write(text);
      file_->Write("\r\n");
      break;
    case Sink::Memory: memory_.append(text).append("\r\n"); break;
    case Sink::Discard: break;
  }
}

void CommandOutput::Text(std::string_view text) {
  switch (sink_) {
    case Sink::Screen: ConsoleWrite(text); break;
    case Sink::File: file_->Write(text); break;
    case Sink::Memory: memory_.append(text); break;
    case Sink::Discard: break;
  }
}

void CommandOutput::Close() {
  const std::unique_ptr<DosFile> file = std::move(file_);
  if (file) file->Commit(false);
}

bool ReportMissingDevice(std::string_view name, bool writing) {
  const std::string device = DeviceBase(name);
  if (device.empty() || MachineDevice(device) != FileDevice::None) return false;
  for (;;) {
    ConsoleFreshLine();
    CommandMessage(std::string(writing ? "Write fault error writing device " : "Read fault error reading device ") + device);
    ConsoleWrite("Abort, Retry, Ignore, Fail?");
    const std::string key = ReadKey();
    CommandMessage(key.size() == 1 && key[0] >= ' ' ? key : std::string());
    if (key != "r" && key != "R") return true;
  }
}

void CommandMessage(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

Arguments SplitArguments(const std::vector<std::string>& args) {
  Arguments split;
  for (const std::string& arg : args) {
    if (arg.front() != '/') {
      split.words.push_back(arg);
      continue;
    }
    size_t start = 1;
    while (start <= arg.size()) {
      const size_t end = std::min(arg.find('/', start), arg.size());
      if (end > start) split.switches.push_back(ToUpperAscii(arg.substr(start, end - start)));
      start = end + 1;
    }
  }
  return split;
}

bool CheckSwitches(const Arguments& a, std::initializer_list<std::string_view> known) {
  for (const std::string& s : a.switches) {
    if (std::find(known.begin(), known.end(), s) == known.end()) {
      CommandMessage("Invalid switch - /" + s);
      return false;
    }
  }
  return true;
}

bool CheckWordCount(const Arguments& a, size_t least, size_t most) {
  if (a.words.size() > most) {
    CommandMessage("Too many parameters - " + a.words[most]);
    return false;
  }
  if (a.words.size() < least) {
    CommandMessage("Required parameter missing");
    return false;
  }
  return true;
}

void RunCommandLine(std::string_view line) {
  // The stages of a pipe run one after the other, each reading what the one before it wrote.
  std::optional<std::string> piped;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find('|', start);
    const bool last = bar == std::string_view::npos;
    piped = RunStage(line.substr(start, last ? std::string_view::npos : bar - start),
                     std::move(piped), !last);
    if (last) return;
    start = bar + 1;
  }
}

}  // namespace zef
