#pragma once
// The machine's own command interpreter, the program that COMSPEC names. It parses a command
// line (pipes, redirection with <, > and >>), runs the internal command or the program it names
// and reports failures as DOS does, on the screen. No text ever reaches a host shell.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/file.h"

namespace zef {

// Standard output of one command: the console, a file (after > or >>, or the pipe's file that the
// next stage reads), or nothing (NUL).
class CommandOutput {
 public:
  static CommandOutput Screen();
  static CommandOutput Discard();
  static CommandOutput ToFile(std::unique_ptr<DosFile> file);

  void Line(std::string_view text);  // the text and a line end
  void Text(std::string_view text);  // the text alone
  void Close();                      // writes what the file still holds
  bool to_screen() const { return sink_ == Sink::Screen; }

 private:
  enum class Sink { Screen, File, Discard };
  explicit CommandOutput(Sink sink, std::unique_ptr<DosFile> file = nullptr)
      : sink_(sink), file_(std::move(file)) {}
  Sink sink_;
  std::unique_ptr<DosFile> file_;
};

struct CommandContext {
  std::string name;               // the command word, upper case
  std::vector<std::string> args;  // the words after it, switches included
  std::string tail;               // everything after the command word, as typed
  CommandOutput& out;
  // Standard input when it is not the keyboard: what the file after < or the stage before in a
  // pipe holds.
  const std::string* input = nullptr;
};

// What VER and the prompt's $V show.
inline constexpr std::string_view kDosVersion = "DOS Version 5.00";

// DOS's own messages ("File not found", ...) go to the screen even when output is redirected.
void CommandMessage(std::string_view text);

// A device this machine lacks (PRN, AUX, COM1-4, LPT1-3) named as a file: says what DOS says
// on such a machine, asks "Abort, Retry, Ignore, Fail?" until the answer is no retry, and
// answers true. False for any other name.
bool ReportMissingDevice(std::string_view name, bool writing);

// Splits the arguments into switches ("/B", upper case, without the slash) and the other words.
struct Arguments {
  std::vector<std::string> switches;
  std::vector<std::string> words;
};
Arguments SplitArguments(const std::vector<std::string>& args);

// Shared checks of the internal commands; each says what is wrong and answers false.
bool CheckSwitches(const Arguments& a, std::initializer_list<std::string_view> known);
bool CheckWordCount(const Arguments& a, size_t least, size_t most);

// Internal commands: one routine each, found by name in the command table.
using CommandRoutine = void (*)(CommandContext&);
struct InternalCommand {
  std::string_view name;
  CommandRoutine run;
};
// The internal command of that name (upper case); nullptr when there is none.
const InternalCommand* FindCommand(std::string_view name);
void CommandDir(CommandContext& ctx);
void CommandDel(CommandContext& ctx);
void CommandRen(CommandContext& ctx);
void CommandCopy(CommandContext& ctx);
void CommandType(CommandContext& ctx);
void CommandCd(CommandContext& ctx);
void CommandMd(CommandContext& ctx);
void CommandRd(CommandContext& ctx);
void CommandCls(CommandContext& ctx);
void CommandEcho(CommandContext& ctx);
void CommandSet(CommandContext& ctx);
void CommandPath(CommandContext& ctx);
void CommandPrompt(CommandContext& ctx);
void CommandVer(CommandContext& ctx);
void CommandExit(CommandContext& ctx);
void CommandRem(CommandContext& ctx);
void CommandPause(CommandContext& ctx);
void CommandMore(CommandContext& ctx);
// The batch language (batch.cpp).
void CommandCall(CommandContext& ctx);
void CommandFor(CommandContext& ctx);
void CommandGoto(CommandContext& ctx);
void CommandIf(CommandContext& ctx);
void CommandShift(CommandContext& ctx);

// Runs the program a command word names with the rest of the line as its arguments: a host
// executable of the drive as a host process, a DOS program through the DOS emulator. Standard
// input is `input` when given (a file after <, or the stage before in a pipe), else the
// keyboard. False when the word names no program.
bool RunProgram(std::string_view word, std::string_view tail, CommandOutput& out,
                const std::optional<std::string>& input);

// Runs one command line to its end. An empty line does nothing. Answers the error of the first
// output file after > or >> that the disk could not take (err::kDiskFull, err::kPermissionDenied,
// err::kDeviceIoError), which has also been said on the screen.
std::optional<int> RunCommandLine(std::string_view line);

// The interactive interpreter: prompt, line editing and commands until EXIT.
void RunPrompt();
// A blank line unless the screen was just cleared, then the prompt.
void ShowPrompt();
// The prompt as PROMPT describes it: "C:\ZEF>" of the "$P$G" the machine starts with, "C>"
// when PROMPT is unset.
std::string PromptText();

}  // namespace zef
