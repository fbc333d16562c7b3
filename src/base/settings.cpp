#include "base/settings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/shell_state.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

constexpr std::string_view kSettingsFile = "zef2.ini";
constexpr std::string_view kNewSettingsFile = "zef2.tmp";

// The keys read with SettingNumber, in the order the record is filled.
struct NumberKey {
  std::string_view key;
  int16_t Settings::*field;
};
constexpr NumberKey kNumberKeys[] = {
    {"bc1=", &Settings::bc1},
    {"bc2=", &Settings::bc2},
    {"dbox=", &Settings::dbox},
    {"window=", &Settings::window},
    {"inactivetitlebar=", &Settings::inactivetitlebar},
    {"activetitlebar=", &Settings::activetitlebar},
    {"bartext=", &Settings::bartext},
    {"selectc=", &Settings::selectc},
    {kPrintcolorKey, &Settings::printcolor},
    {"sounds=", &Settings::sounds},
};

bool StartsWithKey(std::string_view text, std::string_view key) {
  return text.size() >= key.size() && std::equal(key.begin(), key.end(), text.begin(), SameLetter);
}

bool ContainsKey(std::string_view text, std::string_view key) {
  return std::search(text.begin(), text.end(), key.begin(), key.end(), SameLetter) != text.end();
}

bool IsEndMark(std::string_view text) { return text.size() == 5 && StartsWithKey(text, "[end]"); }

// Opens a file for reading on a free channel for one lookup, and closes it however that ends.
template <class Lookup>
auto ReadFrom(std::string_view name, Lookup lookup) {
  const Channel channel(name, FileMode::Input);
  return lookup(channel);
}

// The items of zef2.ini up to "[end]", handed to `match` until it answers.
template <class T, class Match>
T FindSetting(T absent, Match match) {
  return ReadFrom(kSettingsFile, [&](int channel) {
    std::string item;
    while (!IsEndMark(item)) {
      item = ReadItem(channel);
      if (auto found = match(item)) return *found;
    }
    return absent;
  });
}

}  // namespace

void ReadSettings() {
  Settings& settings = S().settings;
  settings.shell_directory = ReadFrom("c:\\zefdir.ini", [](int channel) {
    while (ReadItem(channel) != "[zefdir]") {
    }
    std::string directory = ReadItem(channel);
    M().dos.ChDir(directory);
    return directory;
  });

  settings.saver = SettingText("saver=");
  settings.background = SettingText(kBackgroundKey);
  const double blanktime = LeadingNumber(SettingText(kBlanktimeKey));
  if (!(std::fabs(blanktime) <= FLT_MAX)) throw DosError(err::kOverflow);
  settings.blanktime = static_cast<float>(blanktime);
  settings.hotcorner = ToInt16(LeadingNumber(SettingText("hotcorner=")));
  for (const auto& [key, field] : kNumberKeys) settings.*field = SettingNumber(key);
  settings.menusound = SettingText("menusound=");
  settings.defbeep = SettingText("defbeep=");
}

int16_t SettingNumber(std::string_view key) {
  return FindSetting<int16_t>(-1, [&](std::string_view item) -> std::optional<int16_t> {
    if (!StartsWithKey(item, key)) return std::nullopt;
    return ToInt16(LeadingNumber(item.substr(key.size())));
  });
}

std::string SettingText(std::string_view key) {
  return FindSetting<std::string>("-1", [&](std::string_view item) -> std::optional<std::string> {
    if (!ContainsKey(item, key)) return std::nullopt;
    return std::string(item.substr(key.size()));  // the last len(item) - len(key) characters
  });
}

void WriteSetting(std::string_view key, std::string_view value) {
  Channel source(kSettingsFile, FileMode::Input);
  Channel target(kNewSettingsFile, FileMode::Output);
  try {
    const std::string setting = std::string(key).append(value);
    bool written = false;
    for (;;) {
      const std::string line = ReadLine(source);
      if (!written && StartsWithKey(line, key)) {
        WriteLine(target, setting);
        written = true;
      } else if (IsEndMark(line)) {
        // A key the file lacks goes just before the end mark.
        if (!written) WriteLine(target, setting);
        WriteLine(target, line);
        break;
      } else {
        WriteLine(target, line);
      }
    }

    target.file().Flush();
    target.Close();
    source.Close();
    // One rename: at every moment either the old file or the new one is whole.
    M().dos.Rename(kNewSettingsFile, kSettingsFile);
  } catch (...) {
    // The half-made file goes; a failure to close it is the one reported.
    if (target != 0) target.Close();
    M().dos.Kill(kNewSettingsFile);
    throw;
  }
}

}  // namespace zef
