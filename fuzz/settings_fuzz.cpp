// The settings files of any bytes: zef2.ini (the input up to its first NUL) and, after that NUL,
// c:\zefdir.ini. Every key is read as at start-up, then two keys are written back as the
// Options dialog writes them: a write either leaves the old file whole or keeps every line of
// it up to "[end]" but the key's own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/settings.h"
#include "fuzz_machine.h"

using namespace zef;
using zef::fuzz::Require;

namespace {

// The file's lines as the settings writer reads them: up to each carriage return.
std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\r');
    lines.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
  }
  return lines;
}

bool IsEnd(std::string_view line) {
  std::string lower(line);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "[end]";
}

void CheckWrite(fuzz::FuzzMachine& fm, std::string_view key, std::string_view value) {
  const std::string before = fm.rig.ReadFile("zef/zef2.ini");
  if (!fm.Run([&] { WriteSetting(key, value); })) {
    Require(fm.rig.ReadFile("zef/zef2.ini") == before, "a failed write changed zef2.ini");
    Require(!fm.rig.Exists("zef/zef2.tmp"), "a failed write left zef2.tmp behind");
    M().dos.CloseAll();
    return;
  }
  Require(fm.ChannelsClosed(), "writing a setting left a file open");
  Require(!fm.rig.Exists("zef/zef2.tmp"), "a write left zef2.tmp behind");
  const std::vector<std::string> old_lines = Lines(before), new_lines = Lines(fm.rig.ReadFile("zef/zef2.ini"));
  const std::string setting = std::string(key).append(value);
  Require(!new_lines.empty() && IsEnd(new_lines.back()), "a written file does not end at [end]");
  // Every other line is an old line, in the old order, and none before "[end]" is lost but the key's.
  size_t at = 0, skipped = 0;
  bool setting_seen = false;
  for (const std::string& line : new_lines) {
    // The first line that reads key and value is the one written; any later one is an old line.
    if (line == setting && !setting_seen) {
      setting_seen = true;
      continue;
    }
    const auto found = std::find(old_lines.begin() + static_cast<std::ptrdiff_t>(at), old_lines.end(), line);
    Require(found != old_lines.end(), "a written file holds a line it did not have");
    const auto index = static_cast<size_t>(found - old_lines.begin());
    skipped += index - at;
    at = index + 1;
  }
  Require(setting_seen, "the setting was not written");
  Require(skipped <= 1, "a write lost lines of zef2.ini");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::Bytes(data, size);
  const size_t nul = input.find('\0');
  fuzz::FuzzMachine fm;
  fm.rig.WriteFile("zef/zef2.ini", input.substr(0, nul));
  fm.rig.WriteFile("zefdir.ini", nul == std::string_view::npos ? std::string_view("[zefdir]\r\nc:\\zef\r\n") : input.substr(nul + 1));
  if (!fm.Run(ReadSettings)) return 0;
  Require(fm.ChannelsClosed(), "reading the settings left a file open");
  for (const char* key : {"saver=", "BC1=", "[end]"}) {
    fm.Run([key] { (void)SettingText(key); });
    fm.Run([key] { (void)SettingNumber(key); });
    M().dos.CloseAll();
  }
  if (M().dos.CurrentDirectory('C') != "\\ZEF") return 0;
  CheckWrite(fm, "Background=", "weave.bmg");
  CheckWrite(fm, "Blanktime=", NumberText(300));
  return 0;
}
