#pragma once
// The machine's own command interpreter, the program that COMSPEC names. It parses a command
// line (pipes, redirection with <, > and >>), runs the internal command it names and reports
// failures as DOS does, on the screen. No text ever reaches a host shell.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file.h"

namespace zef {

// Standard output of one command: the text screen, a file (after > or >>), or nothing (NUL,
// or a stage of a pipe whose reader takes no input).
class CommandOutput {
 public:
  static CommandOutput Screen();
  static CommandOutput Discard();
  static CommandOutput ToFile(std::unique_ptr<DosFile> file);

  void Line(std::string_view text);  // the text and a line end
  void Text(std::string_view text);  // the text alone
  void Close();                      // writes what the file still holds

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
};

// DOS's own messages ("File not found", ...) go to the screen even when output is redirected.
void CommandMessage(std::string_view text);

// Splits the arguments into switches ("/B", upper case, without the slash) and the other words.
struct Arguments {
  std::vector<std::string> switches;
  std::vector<std::string> words;
};
Arguments SplitArguments(const std::vector<std::string>& args);

// Internal commands: one routine each, found by name in the command table.
using CommandRoutine = void (*)(CommandContext&);
struct InternalCommand {
  std::string_view name;
  CommandRoutine run;
};
void CommandDir(CommandContext& ctx);
void CommandDel(CommandContext& ctx);
void CommandRen(CommandContext& ctx);

// Runs one command line to its end. An empty line does nothing.
void RunCommandLine(std::string_view line);

}  // namespace zef
