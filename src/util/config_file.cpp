/*
 * Turns configuration text into key and value entries and works out where the file lies.
 * ReadConfigEntries loads the whole file and hands it to ParseConfig; ReadConfigFile folds the
 * entries into a map. The first bad line throws a ConfigFileError, so a caller gets all the
 * entries or none.
 */
#include "util/config_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zef {

namespace fs = std::filesystem;

namespace {

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

bool IsKey(std::string_view key) {
  if (key.empty() || key.front() < 'a' || key.front() > 'z') return false;
  for (const char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// "file:line", or the file alone when no line is meant.
std::string Located(const fs::path& file, int line_number) {
  std::string where = file.string();
  if (line_number > 0) where.append(":").append(std::to_string(line_number));
  return where;
}

}  // namespace

ConfigFileError::ConfigFileError(const fs::path& file, int line_number, const std::string& what)
    : std::runtime_error(Located(file, line_number).append(": ").append(what)),
      line(line_number) {}

std::vector<ConfigEntry> ParseConfig(std::string_view text, const fs::path& file) {
  std::vector<ConfigEntry> entries;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    // Without a last newline, find gives npos, which min turns into the end of the text; start
    // then lands one past the size and the loop ends.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Trim knows only blanks and tabs, so the CR of a DOS line end has to go first.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A UTF-8 byte order mark left in place would become part of the first key, and IsKey would
    // refuse it.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::string_view content = Trim(line);
    if (content.empty() || content.front() == '#') continue;
    if (content.find('\0') != std::string_view::npos) {
      throw ConfigFileError(file, number, "a line holds a NUL byte");
    }
    // Only the first "=" parts the line: "a = b=c" gives the value "b=c".
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      throw ConfigFileError(file, number, "expected 'key = value', not '" + std::string(content) + "'");
    }
    const std::string_view key = Trim(content.substr(0, equals));
    if (!IsKey(key)) {
      throw ConfigFileError(file, number, "'" + std::string(key) + "' is no option name");
    }
    std::string_view value = Trim(content.substr(equals + 1));
    // The size test keeps a lone quote from counting as both ends. Trimming is already done, so
    // blanks inside the quotes stay.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    entries.push_back(ConfigEntry{std::string(key), std::string(value), number});
  }
  return entries;
}

std::vector<ConfigEntry> ReadConfigEntries(const fs::path& file) {
  std::error_code error;
  if (!fs::exists(file, error)) return {};
  if (fs::is_directory(file, error)) throw ConfigFileError(file, 0, "is a directory");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigFileError(file, 0, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on text, not on in, and so gives no entries instead of an error.
  if (in.bad()) throw ConfigFileError(file, 0, "cannot be read");
  return ParseConfig(text.str(), file);
}

std::map<std::string, std::string> ReadConfigFile(const fs::path& file) {
  std::map<std::string, std::string> settings;
  for (ConfigEntry& entry : ReadConfigEntries(file)) {
    // The key is copied, not moved, since the error message still needs it.
    if (!settings.emplace(entry.key, std::move(entry.value)).second) {
      throw ConfigFileError(file, entry.line, "'" + entry.key + "' is given twice");
    }
  }
  return settings;
}

std::optional<fs::path> ConfigPathFrom(const char* xdg_config_home, const char* home) {
  // An empty XDG_CONFIG_HOME is not absolute either, so it falls through to HOME just as an unset
  // one does.
  if (xdg_config_home && fs::path(xdg_config_home).is_absolute()) {
    return fs::path(xdg_config_home) / "zef" / "zef.conf";
  }
  if (home && *home) return fs::path(home) / ".config" / "zef" / "zef.conf";
  return std::nullopt;
}

std::optional<fs::path> DefaultConfigPath() {
  return ConfigPathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace zef
