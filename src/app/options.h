#pragma once
// The program's options, written once in a table: the command line is read from it, zef.conf's
// defaults are checked against it and the help is made from it.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zef {

// The exit status of a bad use: an unknown option, a bad value, a bad line of zef.conf.
inline constexpr int kBadUse = 2;

// What the options ask of a run; without any, a window on the user's own disk.
struct Options {
  std::vector<std::pair<char, std::filesystem::path>> drives{};  // folders made absolute
  bool headless = false;
  std::optional<std::filesystem::path> script{}, screenshot{}, audio_out{}, port_log{}, speech_log{};
  std::vector<std::pair<std::string, std::string>> env{};  // a VALUE left empty removes NAME
  std::optional<double> time{};                             // seconds since midnight
  bool no_mouse = false;
  bool square_pixels = false;
  bool keyboard_reach = false;
  std::vector<std::string> dos_emulator{};  // the command's words
  bool operator==(const Options&) const = default;
};

// The program ends before any machine starts: the help or the version, or a bad use.
struct EarlyExit {
  int status = 0;
  std::string out;    // for standard output
  std::string fault;  // what was wrong, for standard error
};

// What a value is wrong in, when it is.
using OptionFault = std::optional<std::string>;

struct OptionRule {
  std::string_view name;      // without its dashes, as zef.conf names it too
  std::string_view argument;  // as the help shows it; empty for a switch
  std::string_view help;      // its lines of the help, a newline between them
  // Exactly one of the two: what the option sets, or what it answers on standard output before
  // the program ends.
  OptionFault (*set)(Options&, std::string_view value);
  std::string (*answer)();
};

// Every option, in the order the help lists them.
std::span<const OptionRule> OptionRules();

// The command line (the program's name left out) read after the defaults in `config_file`, so
// that its values win and its repeatable options add to the file's. An option that answers
// answers wherever it stands, whatever else the line or the file holds.
std::variant<Options, EarlyExit> ReadOptions(const std::vector<std::string>& command_line,
                                             const std::optional<std::filesystem::path>& config_file);

}  // namespace zef
