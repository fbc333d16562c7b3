/*
 * Takes a command line apart and runs it on the emulated machine. RunCommandLine cuts the line at
 * each "|" and gives the stages in turn to RunStage, which strips the redirections, chooses a
 * CommandOutput and looks the command word up in a fixed table. The routine found there gets its
 * words and its output through a CommandContext. A DosError thrown by the routine ends in RunStage
 * as a message on the screen, so the stages after it still run.
 */
#include "platform/dos/command.h"

#include <algorithm>
#include <iterator>

#include "platform/dos/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace zef {

namespace {

// Names stand in upper case because FindCommand compares them exactly; ERASE and RENAME share the
// routines of DEL and REN.
constexpr InternalCommand kCommands[] = {
    {"DEL", CommandDel}, {"DIR", CommandDir},       {"ERASE", CommandDel},
    {"REN", CommandRen}, {"RENAME", CommandRen},
};

const InternalCommand* FindCommand(std::string_view name) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [name](const InternalCommand& c) { return c.name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// The characters that separate words of a command line, as COMMAND splits them.
bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

// A run of delimiters counts as one, so "A,, B" gives A and B. No word comes out empty, and
// SplitArguments relies on that when it looks at the first character.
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

// What TakeRedirections found in one stage. An empty name means that side is not redirected; when
// a side is redirected twice, the later name wins.
struct Redirection {
  std::string input, output;
  bool append = false;
  bool missing_name = false;
};

// One stage of a pipe without its redirections, which go to `r`.
std::string TakeRedirections(std::string_view stage, Redirection& r) {
  // "DIR >>A.TXT /B" leaves the words DIR and /B in the rest, with A.TXT as output and append set.
  std::string rest;
  size_t i = 0;
  while (i < stage.size()) {
    const char c = stage[i++];
    if (c != '<' && c != '>') {
      rest += c;
      continue;
    }
    // Only ">" can be doubled. In "<<X" the second "<" ends the first name at once, which sets
    // missing_name.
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
    rest += ' ';
  }
  return rest;
}

// Codes without a case of their own, such as err::kTooManyFiles, read as "General failure".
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

void RunStage(std::string_view stage, bool last) {
  Redirection redirection;
  const std::string text = TakeRedirections(stage, redirection);
  if (redirection.missing_name) {
    CommandMessage("Syntax error");
    return;
  }
  // The device names count in either case and are tested before any file is opened, so neither
  // creates a file on the drive.
  const std::string device = ToUpperAscii(redirection.output);
  CommandOutput out = last ? CommandOutput::Screen() : CommandOutput::Discard();
  if (device == "NUL") {
    out = CommandOutput::Discard();
  } else if (device == "CON") {
    out = CommandOutput::Screen();
  } else if (!redirection.output.empty()) {
    // Opening comes before the command word is looked at: with ">" the file is created or emptied
    // even if the command then fails.
    try {
      out = CommandOutput::ToFile(M().dos.OpenFile(
          redirection.output, redirection.append ? FileMode::Append : FileMode::Output));
    } catch (const DosError&) {
      CommandMessage("File creation error");
      return;
    }
  }
  if (!redirection.input.empty() && !M().dos.Exists(redirection.input)) {
    CommandMessage("File not found");
    return;
  }

  // The command word ends at a delimiter; an internal command also ends before "/", "\" or "."
  // ("dir/b", "cd\", "cd..").
  size_t start = 0;
  while (start < text.size() && (IsDelimiter(text[start]) || text[start] == '@')) ++start;
  // A blank stage ends here, after its redirection has taken effect, so ">A.TXT" alone makes an
  // empty file.
  if (start == text.size()) return;
  size_t end = start;
  while (end < text.size() && !IsDelimiter(text[end])) ++end;
  std::string word = ToUpperAscii(std::string_view(text).substr(start, end - start));
  const InternalCommand* command = FindCommand(word);
  if (!command) {
    // The whole word is tried first. "DIR/B" is not in the table, so it is cut at 3: the word
    // becomes DIR, and end moves back so that "/B" reaches the routine in args and tail.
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
    } else {
      out.Line("Bad command or file name");
    }
    // Closed inside the try, so that a DosError from the last write is reported like one from the
    // command itself.
    out.Close();
  } catch (const DosError& e) {
    CommandMessage(ErrorText(e.code));
  }
}

}  // namespace

CommandOutput CommandOutput::Screen() { return CommandOutput(Sink::Screen); }
CommandOutput CommandOutput::Discard() { return CommandOutput(Sink::Discard); }
CommandOutput CommandOutput::ToFile(std::unique_ptr<DosFile> file) {
  return CommandOutput(Sink::File, std::move(file));
}

void CommandOutput::Line(std::string_view text) {
  switch (sink_) {
    case Sink::Screen: M().screen.Print(text); break;
    case Sink::File:
      // The screen's Print ends the line by itself; a file needs the DOS line end written out.
      file_->Write(text);
      file_->Write("\r\n");
      break;
    case Sink::Discard: break;
  }
}

void CommandOutput::Text(std::string_view text) {
  switch (sink_) {
    case Sink::Screen: M().screen.Print(text, false); break;
    case Sink::File: file_->Write(text); break;
    case Sink::Discard: break;
  }
}

void CommandOutput::Close() {
  // A second Close does nothing, since the file is gone after the first; Screen and Discard have
  // none to begin with.
  if (file_) file_->Flush();
  file_.reset();
}

void CommandMessage(std::string_view text) { M().screen.Print(text); }

Arguments SplitArguments(const std::vector<std::string>& args) {
  Arguments split;
  for (const std::string& arg : args) {
    if (arg.front() != '/') {
      split.words.push_back(arg);
      continue;
    }
    // One argument can carry several switches: "/p/w" gives P and W. A lone "/" gives none, and
    // "A/B" stays a word because it does not begin with a slash.
    size_t start = 1;
    while (start <= arg.size()) {
      const size_t end = std::min(arg.find('/', start), arg.size());
      if (end > start) split.switches.push_back(ToUpperAscii(arg.substr(start, end - start)));
      start = end + 1;
    }
  }
  return split;
}

void RunCommandLine(std::string_view line) {
  // Every stage of a pipe runs in turn; no internal command reads its input, so what a stage
  // writes into the pipe is dropped, as its reader would.
  size_t start = 0;
  // "DIR|" runs two stages: DIR with its output dropped, then a blank one that returns at once.
  for (;;) {
    const size_t bar = line.find('|', start);
    const bool last = bar == std::string_view::npos;
    RunStage(line.substr(start, last ? std::string_view::npos : bar - start), last);
    if (last) return;
    start = bar + 1;
  }
}

}  // namespace zef
