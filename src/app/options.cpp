/*
 * Turns the program's arguments and an optional defaults file into an Options value, or into an
 * EarlyExit carrying text to print or a fault. Both sources go through one table of rules: the
 * file's entries are first rewritten as "--name=value" arguments, then put ahead of the command
 * line, and a single parser runs over the joined list. Each rule's function checks its own value
 * and stores it, and the first fault ends the reading. The help is built from the same table, so a
 * new rule shows up there too.
 */
#include "app/options.h"

#include <algorithm>
#include <iterator>

#include "util/ascii_case.h"
#include "util/config_file.h"
#include "util/shell_words.h"

namespace zef {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHelpTop =
    "Usage: zef [OPTION]...\n"
    "Zef 2, a graphical desktop shell for DOS PCs, on a machine of its own.\n"
    "\n";

// Unlike the option lines above it, this text is kept by hand: the statuses listed here must
// follow the constants, such as kBadUse being 2.
constexpr std::string_view kHelpBottom =
    "\n"
    "Defaults for these options come from $XDG_CONFIG_HOME/zef/zef.conf (~/.config/zef/zef.conf):\n"
    "one 'option = value' line each, the option's long name without its dashes\n"
    "(dos-emulator = dosbox -fullscreen; no-mouse = yes).\n"
    "\n"
    "In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Ctrl+F6 start or stop recording\n"
    "the sound (both into the folder capture).\n"
    "\n"
    "Exit status: 0 the shell ended normally or the script ran out; 1 no mouse; 2 a bad option\n"
    "or script line, or a drive another shell uses; 3 the shell ended on its fatal-error screen;\n"
    "70 an internal failure.\n";

// Where an option's help starts on its line, and on the lines that go on with it.
constexpr size_t kHelpColumn = 22;

// The limit itself is out of range: with 24, "23" passes and "24" does not. Signs, blanks and
// single digits are refused too.
std::optional<int> TwoDigits(std::string_view s, int limit) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return std::nullopt;
  const int value = (s[0] - '0') * 10 + (s[1] - '0');
  if (value >= limit) return std::nullopt;
  return value;
}

// HH:MM:SS as seconds since midnight.
std::optional<double> TimeOfDay(std::string_view text) {
  // The length is tested before the colons are indexed, and each part is read only if the one
  // before it was good, so a valid s vouches for h and m as well. "09:05:10" gives 32400 + 300 +
  // 10 = 32710.
  const auto h = text.size() == 8 && text[2] == ':' && text[5] == ':' ? TwoDigits(text.substr(0, 2), 24) : std::nullopt;
  const auto m = h ? TwoDigits(text.substr(3, 2), 60) : std::nullopt;
  const auto s = m ? TwoDigits(text.substr(6, 2), 60) : std::nullopt;
  if (!s) return std::nullopt;
  return *h * 3600.0 + *m * 60.0 + *s;
}

// The member is a template argument, so each switch gets a plain function whose address fits
// OptionRule::set.
template <bool Options::*kSwitch>
OptionFault TurnOn(Options& options, std::string_view) {
  options.*kSwitch = true;
  return std::nullopt;
}

// The path is stored without being opened or checked here; given twice, the later one replaces the
// earlier.
template <std::optional<fs::path> Options::*kFile>
OptionFault NameFile(Options& options, std::string_view value) {
  options.*kFile = fs::path(value);
  return std::nullopt;
}

OptionFault MapDrive(Options& options, std::string_view value) {
  // A value shorter than two characters yields letter 0, which fails the range test before
  // value[1] is read. "C=" gets that far and is refused for its size, as it names no folder.
  const char letter = value.size() >= 2 ? UpperAscii(value[0]) : 0;
  if (letter < 'A' || letter > 'Z' || value[1] != '=' || value.size() == 2)
    return "--drive needs L=DIR, not '" + std::string(value) + "'";
  const fs::path folder(value.substr(2));
  if (!fs::is_directory(folder)) return "--drive " + std::string(1, letter) + ": no folder " + folder.string();
  options.drives.emplace_back(letter, fs::absolute(folder));
  return std::nullopt;
}

OptionFault SetEnvironment(Options& options, std::string_view value) {
  const size_t equals = value.find('=');
  // Only the first '=' separates, so "A=B=C" sets A to "B=C". An empty name is a fault, an empty
  // value is not.
  if (equals == 0 || equals == std::string_view::npos) return "--env needs NAME=VALUE, not '" + std::string(value) + "'";
  options.env.emplace_back(std::string(value.substr(0, equals)), std::string(value.substr(equals + 1)));
  return std::nullopt;
}

OptionFault SetTime(Options& options, std::string_view value) {
  const std::optional<double> time = TimeOfDay(value);
  if (!time) return "--time needs HH:MM:SS, not '" + std::string(value) + "'";
  options.time = time;
  return std::nullopt;
}

OptionFault SetDosEmulator(Options& options, std::string_view command) {
  auto words = SplitShellWords(command);
  if (!words) return "--dos-emulator leaves a quote open or ends in a lone backslash: '" + std::string(command) + "'";
  options.dos_emulator = std::move(*words);
  return std::nullopt;
}

// Declared ahead because kRules needs its address, while its body walks kRules.
std::string HelpText();
std::string VersionText() { return "zef " ZEF_VERSION "\n"; }

// An empty argument text marks a switch, which both the command line and the defaults file rely
// on. A rule with a null set must have an answer, since the callers test one and then use the
// other.
constexpr OptionRule kRules[] = {
    {"drive", "L=DIR",
     "map DOS drive L (A to Z) to the folder DIR; repeatable. Without\n"
     "any, C: is your own copy of the sample disk, made on first use\n"
     "in $XDG_DATA_HOME/zef/c (by default ~/.local/share/zef/c)",
     MapDrive, nullptr},
    {"headless", "", "no window and no sound device: input from --script, virtual time", TurnOn<&Options::headless>,
     nullptr},
    {"script", "FILE", "the input script of a headless run", NameFile<&Options::script>, nullptr},
    {"screenshot", "FILE", "when the program ends, write the screen as shown then (PNG)",
     NameFile<&Options::screenshot>, nullptr},
    {"audio-out", "FILE", "write all sound output as a WAV file (16-bit, 44100 Hz, stereo)",
     NameFile<&Options::audio_out>, nullptr},
    {"port-log", "FILE", "write every I/O port access, one a line", NameFile<&Options::port_log>, nullptr},
    {"speech-log", "FILE", "write what a screen reader would say, one change a line", NameFile<&Options::speech_log>,
     nullptr},
    {"env", "NAME=VALUE",
     "set a variable of the DOS environment; NAME= removes it\n"
     "(defaults: COMSPEC=C:\\COMMAND.COM, PROMPT=$P$G, BLASTER=A220 I5 D1 T3)",
     SetEnvironment, nullptr},
    {"time", "HH:MM:SS", "the time of day at start (headless default 09:00:00)", SetTime, nullptr},
    {"no-mouse", "", "behave as if no mouse driver were installed", TurnOn<&Options::no_mouse>, nullptr},
    {"square-pixels", "", "show the screen with square pixels instead of at 4:3", TurnOn<&Options::square_pixels>,
     nullptr},
    {"keyboard-reach", "", "work the menus, boxes and accessories from the keyboard too (F10 opens\n"
     "the menu bar)", TurnOn<&Options::keyboard_reach>, nullptr},
    {"dos-emulator", "CMD",
     "run real DOS programs in the host command CMD, its words split as a\n"
     "shell splits them, dosbox's -c commands after them (default: dosbox)",
     SetDosEmulator, nullptr},
    {"help", "", "show this help and end", nullptr, HelpText},
    {"version", "", "show the version and end", nullptr, VersionText},
};

std::string HelpText() {
  std::string text(kHelpTop);
  for (const OptionRule& rule : kRules) {
    std::string line = "  --" + std::string(rule.name);
    if (!rule.argument.empty()) line.append(" ").append(rule.argument);
    // At least two blanks follow the heading. "  --dos-emulator CMD" is 20 characters and just
    // reaches column 22; a longer heading would push its first help line right of the others.
    line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
    for (const char c : rule.help) {
      line += c;
      if (c == '\n') line.append(kHelpColumn, ' ');
    }
    text.append(line).append("\n");
  }
  return text.append(kHelpBottom);
}

// Names must match in full and in case. The pointer is into the static table, and null means no
// such option.
const OptionRule* FindRule(std::string_view name) {
  const auto found = std::find_if(std::begin(kRules), std::end(kRules), [&](const OptionRule& rule) { return rule.name == name; });
  return found == std::end(kRules) ? nullptr : found;
}

EarlyExit BadUse(std::string fault) { return EarlyExit{kBadUse, "", std::move(fault)}; }

// The arguments in their order, each value checked as it comes.
std::variant<Options, EarlyExit> ParseArguments(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> inline_value;
    // The value is cut off before name is shortened, as both are views of the same argument. Words
    // without leading dashes are left whole and end as unknown options.
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
      inline_value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionRule* rule = name.starts_with("--") ? FindRule(name.substr(2)) : nullptr;
    if (!rule) return BadUse("unknown option '" + arguments[i] + "'");
    std::string_view value;
    if (rule->argument.empty()) {
      // Tests whether '=' was there, not whether text followed, so "--headless=" is refused as
      // well.
      if (inline_value) return BadUse(std::string(name) + " takes no value");
    } else if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, leading dashes included, and the
      // increment keeps it from being parsed as an option.
      value = arguments[++i];
    } else {
      return BadUse(std::string(name) + " needs a value");
    }
    // Must come before the call below, because a rule that answers has no set function.
    if (!rule->set) return EarlyExit{0, rule->answer(), ""};
    if (OptionFault fault = rule->set(options, value)) return BadUse(std::move(*fault));
  }
  // Checked after the whole list, so --script may stand before --headless.
  if (options.script && !options.headless) return BadUse("--script is for --headless runs");
  return options;
}

// Lower case only: "Yes" is neither yes nor no, and ConfigArguments reports it.
bool IsYes(std::string_view value) { return value == "yes" || value == "true" || value == "1"; }
bool IsNo(std::string_view value) { return value == "no" || value == "false" || value == "0"; }

// zef.conf's entries as the arguments they stand for, each checked alone so that a fault names
// its line.
std::variant<std::vector<std::string>, EarlyExit> ConfigArguments(const fs::path& file) {
  std::vector<ConfigEntry> entries;
  try {
    entries = ReadConfigEntries(file);
  } catch (const ConfigFileError& e) {
    return BadUse(e.what());
  }
  std::vector<std::string> arguments;
  for (const ConfigEntry& entry : entries) {
    const std::string where = file.string() + ":" + std::to_string(entry.line) + ": ";
    const OptionRule* rule = FindRule(entry.key);
    // Only help and version are caught here. An unknown key passes on to ParseArguments, whose
    // fault then gets the line's place in front.
    if (rule && !rule->set) return BadUse(where + "'" + entry.key + "' is no default");
    if (rule && rule->argument.empty()) {
      // A "no" adds nothing, since switches start out false.
      if (IsYes(entry.value)) {
        arguments.push_back("--" + entry.key);
      } else if (!IsNo(entry.value)) {
        return BadUse(where + "'" + entry.key + "' is yes or no, not '" + entry.value + "'");
      }
      continue;
    }
    // Joined by '=' so that an empty value or one with leading dashes stays with its key. "env =
    // A=B" becomes "--env=A=B", which the parser splits at the first '='.
    std::string argument = "--" + entry.key + "=" + entry.value;
    const auto alone = ParseArguments({argument});
    if (const auto* bad = std::get_if<EarlyExit>(&alone)) return BadUse(where + bad->fault);
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

// The span refers to the static table, so it stays valid as long as the program runs.
std::span<const OptionRule> OptionRules() { return kRules; }

std::variant<Options, EarlyExit> ReadOptions(const std::vector<std::string>& command_line,
                                             const std::optional<fs::path>& config_file) {
  for (const std::string& argument : command_line) {
    // Done before the file is read, so a faulty zef.conf cannot keep the help from showing. Every
    // argument is looked at, even one that would be another option's value.
    const OptionRule* rule = argument.starts_with("--") ? FindRule(std::string_view(argument).substr(2)) : nullptr;
    if (rule && rule->answer) return EarlyExit{0, rule->answer(), ""};
  }
  std::vector<std::string> arguments;
  if (config_file) {
    auto defaults = ConfigArguments(*config_file);
    if (auto* bad = std::get_if<EarlyExit>(&defaults)) return std::move(*bad);
    arguments = std::move(std::get<std::vector<std::string>>(defaults));
  }
  // The setters assign or append in list order, so this order decides who wins. Checks across
  // options see both sources: "headless = yes" in the file allows --script on the command line.
  arguments.insert(arguments.end(), command_line.begin(), command_line.end());
  return ParseArguments(arguments);
}

}  // namespace zef
