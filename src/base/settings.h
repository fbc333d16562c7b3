#pragma once
// The settings of zef2.ini, and the file c:\zefdir.ini that names the shell directory.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

struct Settings {
  std::string shell_directory;
  std::string saver = "-1", background = "-1", menusound = "-1", defbeep = "-1";
  float blanktime = -1;
  int16_t hotcorner = -1, printcolor = -1, sounds = -1;
  int16_t bc1 = -1, bc2 = -1, dbox = -1, window = -1;
  int16_t inactivetitlebar = -1, activetitlebar = -1, bartext = -1, selectc = -1;
};

// The keys that the Options dialog and the printer setup write back, spelled as they are written;
// every key is read in any case.
inline constexpr std::string_view kBackgroundKey = "Background=";
inline constexpr std::string_view kBlanktimeKey = "Blanktime=";
inline constexpr std::string_view kPrintcolorKey = "Printcolor=";

void ReadSettings();
int16_t SettingNumber(std::string_view key);
std::string SettingText(std::string_view key);
void WriteSetting(std::string_view key, std::string_view value);

}  // namespace zef
