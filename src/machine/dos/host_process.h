#pragma once
// A program of the host run from the command interpreter: started from an argument vector (no
// host shell ever parses a word of it), its output copied to the console or to the command's
// output as it comes, the keyboard fed to its input, and waited for until it ends.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zef {

class CommandOutput;

// The descriptor a started program finds the first of `HostCommand::passed` as (the next ones
// follow it in order), and the path that names it there.
inline constexpr int kPassedDescriptor = 3;
inline constexpr const char* kPassedPath = "/proc/self/fd/3";
// The path that names the passed descriptor at `index` inside the started program.
inline std::string PassedPath(size_t index) { return "/proc/self/fd/" + std::to_string(kPassedDescriptor + index); }

struct HostCommand {
  std::filesystem::path program;         // run as it is, never looked up on a search path
  std::vector<std::string> arguments;    // after the program's own name
  int directory = -1;                    // the opened folder where it runs; -1: the shell's
  std::vector<std::string> environment;  // "NAME=value"
  // Descriptors handed to the program as kPassedDescriptor and on. With `run_passed` the first
  // is the opened program file itself, and that is what runs: `program` then only names it.
  std::vector<int> passed;
  bool run_passed = false;
};

// A host program that could not be started; `error` is the host's errno.
struct HostStartError {
  int error = 0;
};

// Runs the program to its end and answers its exit status (128 + the signal when a signal ended
// it). Standard output goes to `out`; standard error to the console, or with the output when
// that is the console. Standard input is `input` when given, else the keyboard, a line at a time
// as the console edits it (Ctrl+Z ends it, Ctrl+C interrupts the program and a second Ctrl+C
// kills it). Text between the program and the console is converted between UTF-8 and code page
// 437. Throws HostStartError when the program cannot start; if anything else unwinds the wait,
// the program and everything it started are killed on the way out. The program runs in real
// time: a headless run that starts one is only as repeatable as the program is.
int RunHostProcess(const HostCommand& command, CommandOutput& out,
                   const std::optional<std::string>& input);

}  // namespace zef
