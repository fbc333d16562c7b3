/*
 * Exercises the reading of key = value settings at three levels. ParseConfig turns text into
 * entries with line numbers, ReadConfigEntries and ReadConfigFile do so for a file on the disk,
 * and ConfigPathFrom picks the default path from two environment values. Entries keep repeated
 * keys in order, while the map from ReadConfigFile refuses them. Bad input arrives as a
 * ConfigFileError that carries the line.
 */
#include "util/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// Makes one string of an entry, such as "5 headless=", so one comparison covers line, key and
// value, and a failure prints readably.
std::vector<std::string> Flat(const std::vector<ConfigEntry>& entries) {
  std::vector<std::string> flat;
  for (const ConfigEntry& e : entries) flat.push_back(std::to_string(e.line) + " " + e.key + "=" + e.value);
  return flat;
}

TEST(ConfigFile, LinesThatAreKept) {
  const struct {
    std::string text;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},
      {"dos-emulator = dosbox\n", {"1 dos-emulator=dosbox"}},
      {"dos-emulator=dosbox", {"1 dos-emulator=dosbox"}},
      {"\t time =  09:30:00 \r\n", {"1 time=09:30:00"}},
      {"# a comment\n\n   \n  # indented = comment\nheadless =\n", {"5 headless="}},
      {"drive = C=/home/me/c\ndrive = D=/srv/d\n", {"1 drive=C=/home/me/c", "2 drive=D=/srv/d"}},
      {"dos-emulator = \"/opt/my emulator/run\"\n", {"1 dos-emulator=/opt/my emulator/run"}},
      {"env = NAME=\"x\"\n", {"1 env=NAME=\"x\""}},
      {"script = a#b\n", {"1 script=a#b"}},
      {"\xEF\xBB\xBFno-mouse = yes\n", {"1 no-mouse=yes"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Flat(ParseConfig(c.text, "zef.conf")), c.entries) << c.text;
  }
}

TEST(ConfigFile, BadLinesAreReportedWithTheirNumber) {
  // The last text needs its explicit length of 13: without it the string would end at the zero
  // byte, leaving a valid "b = x".
  const struct {
    std::string text;
    int line;
  } cases[] = {
      {"dos-emulator dosbox\n", 1},
      {"# fine\n\ntime = 1\n--time = 2\n", 4},
      {"= value\n", 1},
      {"Dos-Emulator = x\n", 1},
      {"9lives = x\n", 1},
      {"dos emulator = x\n", 1},
      {"a = 1\r\nb_c = 2\r\n", 2},
      {std::string("a = 1\nb = x\0y\n", 13), 2},
  };
  for (const auto& c : cases) {
    try {
      ParseConfig(c.text, "/home/me/.config/zef/zef.conf");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ConfigFileError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_TRUE(std::string(e.what()).starts_with("/home/me/.config/zef/zef.conf:" + std::to_string(c.line) + ": "))
          << e.what();
    }
  }
}

TEST(ConfigFile, FilesOnTheDisk) {
  test::TestMachine tm;
  const fs::path file = tm.disk / "zef.conf";
  EXPECT_TRUE(ReadConfigFile(file).empty());  // no file, no defaults

  std::ofstream(file) << "dos-emulator = dosbox\nheadless = yes\n";
  EXPECT_EQ(ReadConfigFile(file),
            (std::map<std::string, std::string>{{"dos-emulator", "dosbox"}, {"headless", "yes"}}));

  // The temporary stream is closed at the end of the statement, so the text is on the disk before
  // it is read.
  std::ofstream(file) << "time = 09:00:00\n\ntime = 10:00:00\n";
  EXPECT_EQ(ReadConfigEntries(file).size(), 2u);
  try {
    ReadConfigFile(file);
    ADD_FAILURE() << "a key given twice was accepted";
  } catch (const ConfigFileError& e) {
    // The error points at the second use of the key, not the first.
    EXPECT_EQ(e.line, 3);
  }
  EXPECT_THROW(ReadConfigFile(tm.disk), ConfigFileError);
}

TEST(ConfigFile, DefaultPlace) {
  // An XDG value counts only as an absolute path; an empty or relative one falls back to the home
  // folder.
  const struct {
    const char* xdg;
    const char* home;
    std::optional<fs::path> path;
  } cases[] = {
      {"/cfg", "/home/me", fs::path("/cfg/zef/zef.conf")},
      {nullptr, "/home/me", fs::path("/home/me/.config/zef/zef.conf")},
      {"", "/home/me", fs::path("/home/me/.config/zef/zef.conf")},
      {"relative/cfg", "/home/me", fs::path("/home/me/.config/zef/zef.conf")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigPathFrom(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace zef
