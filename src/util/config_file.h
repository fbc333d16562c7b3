#pragma once
// The program's own configuration file, zef.conf: defaults for its command-line options, one
// `key = value` line each, where the key is the option's long name without its dashes
// ("dos-emulator = dosbox"). Blank lines and lines whose first non-blank character is "#" are
// skipped. The machine's settings live on its own disk, never here.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zef {

// A line that is not `key = value`, or a file that exists but cannot be read (line 0).
struct ConfigFileError : std::runtime_error {
  ConfigFileError(const std::filesystem::path& file, int line_number, const std::string& what);
  int line;
};

struct ConfigEntry {
  std::string key, value;
  int line = 0;
};

// Every entry in the order of the file, repeats kept (for options that may be given more than
// once). Keys are lower-case letters, digits and "-", starting with a letter; blanks around the
// key and the value are dropped, and a value in double quotes loses its quotes. A missing file
// has no entries.
std::vector<ConfigEntry> ReadConfigEntries(const std::filesystem::path& file);
std::vector<ConfigEntry> ParseConfig(std::string_view text, const std::filesystem::path& file);

// The same as a map; a key given twice is an error at its second line.
std::map<std::string, std::string> ReadConfigFile(const std::filesystem::path& file);

// $XDG_CONFIG_HOME/zef/zef.conf, or ~/.config/zef/zef.conf when that is unset or not an
// absolute path; nothing when neither variable helps.
std::optional<std::filesystem::path> DefaultConfigPath();
std::optional<std::filesystem::path> ConfigPathFrom(const char* xdg_config_home, const char* home);

}  // namespace zef
