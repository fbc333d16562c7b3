#pragma once
// Headless runs of the program on a copy of the sample disk, for the accessories reached from the
// desktop by mouse and keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"
#include "support/page_compare.h"

namespace zef::test {

// Settings with one whole line replaced.
inline std::string WithLine(std::string ini, const std::string& old_line, const std::string& new_line) {
  const size_t at = ini.find(old_line + "\r\n");
  EXPECT_NE(at, std::string::npos) << old_line;
  return at == std::string::npos ? ini : ini.replace(at, old_line.size(), new_line);
}

class AccessoryRun : public ::testing::Test {
 protected:
  // The clock and the pointer readout change by themselves.
  static constexpr Area kClock{495, 0, 590, 11};
  static constexpr Area kReadout{527, 40, 633, 50};

  AccessoryRun() : disk(CopySampleDisk(dir / "disk")), sample_ini(Ini()) {}

  // A run of the script that starts with a shot of the desktop as desk.png.
  Finished Run(const std::string& script) const {
    WriteBytes(dir / "script.txt", "wait 0.5\nshot desk.png\n" + script);
    return RunZef({"--headless", "--drive", "C=" + disk.string(), "--script", (dir / "script.txt").string()}, {},
                  dir.path());
  }
  Page Shot(const std::string& name) const { return ReadPngIndices(dir / name); }
  std::string Ini() const { return ReadBytes(disk / "zef" / "zef2.ini"); }
  void SetIni(const std::string& ini) const { WriteBytes(disk / "zef" / "zef2.ini", ini); }

  // The sample's settings with one line replaced.
  std::string IniWith(const std::string& old_line, const std::string& new_line) const {
    return WithLine(sample_ini, old_line, new_line);
  }

  TempFolder dir;
  std::filesystem::path disk;
  std::string sample_ini;
};

}  // namespace zef::test
