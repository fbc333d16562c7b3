/*
 * Checks how ListDir fills the shell's one-based name tables from a path pattern: which names it
 * takes, how it spells and orders them, and what it leaves behind. The fixture lays files on a
 * scratch disk and makes \zef current, so relative patterns resolve there. Each test calls ListDir
 * and then reads the tables in S().dir, which the next call fills afresh. The limits test builds
 * its own shell and a folder too full for the tables.
 */
#include "base/dir_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/shell_state.h"
#include "support/test_shell.h"

namespace zef {
namespace {

// Listings run with \ZEF current, as the shell runs them.
class DirListTest : public test::ShellTest {
 protected:
  DirListTest() {
    tm.WriteFile("zef/desktop/Note.ZDI", "x");
    tm.WriteFile("zef/desktop/b.zdi", "x");
    tm.WriteFile("zef/desktop/readme.txt", "x");
    tm.WriteFile("zef/desktop/Games/inner.zdi", "x");
    // A folder whose name fits *.zdi, so that the pattern alone cannot tell files from folders.
    std::filesystem::create_directory(tm.disk / "zef/desktop/tools.zdi");
    M().dos.ChDir("\\zef");
  }

  // Slot 0 is skipped: with FileCount 2 the range covers slots 1 and 2.
  static std::vector<std::string> Files() {
    const DirTables& d = S().dir;
    return {d.FileNames.begin() + 1, d.FileNames.begin() + 1 + d.FileCount};
  }
  static std::vector<std::string> Dirs() {
    const DirTables& d = S().dir;
    return {d.DirNames.begin() + 1, d.DirNames.begin() + 1 + d.DirCount};
  }
  using Names = std::vector<std::string>;
};

TEST_F(DirListTest, FilesAndDirectoriesGoToTheirTablesInLowerCase) {
  const struct {
    const char* path;
    Names files, dirs;
  } cases[] = {
      {"desktop\\*.zdi", {"b.zdi", "note.zdi"}, {"tools.zdi"}},
      {"desktop\\*.*", {"b.zdi", "note.zdi", "readme.txt"}, {"games", "tools.zdi"}},
      {"DESKTOP\\NOTE.ZDI", {"note.zdi"}, {}},
      {"desktop\\games", {}, {"games"}},  // a directory counts as no file
      {"desktop\\*.wav", {}, {}},
  };
  // Note.ZDI was written before b.zdi but is expected after it, so order counts here as well as
  // case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ListDir(c.path);
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(Dirs(), c.dirs);
  }
}

TEST_F(DirListTest, HostNamesReachTheTablesInCodePage437AndTwinsOnce) {
  // Only names code page 437 spells without a blank, and of case twins the first in byte order.
  for (const char* name : {"naïve.zdi", "€uro.zdi", "a b.zdi", "TWIN.ZDI", "twin.zdi", "\xff.zdi"}) {
    tm.WriteFile(std::string("zef/names/") + name, "x");
  }
  std::filesystem::create_directories(tm.disk / "zef/names/café");
  std::filesystem::create_directories(tm.disk / "zef/names/CAFé");
  std::filesystem::create_directories(tm.disk / "zef/names/new folder");
  ListDir("names\\*.*");
  // The host's two-byte ï and é become the single bytes 8B and 82.
  EXPECT_EQ(Files(), (Names{"na\x8bve.zdi", "twin.zdi"}));
  EXPECT_EQ(Dirs(), (Names{"caf\x82"}));
}

TEST_F(DirListTest, NamesAreCutToEightAndThreeAsDosCutsThem) {
  // A host name longer than DOS holds is left out; a typed one is cut to the name DOS makes.
  tm.WriteFile("zef/desktop/welcomeitem.zdi", "x");
  // This name fills eight and three exactly, so a typed welcomeitem.zdi, once cut, finds it.
  tm.WriteFile("zef/desktop/welcomei.zdi", "x");
  const struct {
    const char* path;
    Names files;
  } cases[] = {
      {"desktop\\welcomeitem.zdi", {"welcomei.zdi"}},
      {"desktop\\welcomeitem.zdithing", {"welcomei.zdi"}},
      {"desktop\\welcomeitem*.z*", {"welcomei.zdi"}},
      {"desktop\\welc*.*", {"welcomei.zdi"}},
      {"desktop\\welcome.zdi", {}},
      {"desktoparea\\b.zdi", {}},
  };
  // Cutting does not make a prefix match: welcome.zdi finds nothing, and desktoparea becomes
  // desktopa, which is not desktop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ListDir(c.path);
    EXPECT_EQ(Files(), c.files);
  }
}

TEST_F(DirListTest, ListingFilesAreOverwrittenAndLeftNowhere) {
  // Were old listing files read instead of replaced, STALE.ZDI would turn up among the names.
  tm.WriteFile("zef/dir.txt", "STALE.ZDI\r\n");
  tm.WriteFile("zef/tree.txt", "STALE\r\n");
  ListDir("desktop\\b.zdi");
  EXPECT_EQ(Files(), Names{"b.zdi"});
  EXPECT_EQ(Dirs(), Names{});
  for (const char* left : {"zef/dir.txt", "zef/tree.txt", "dir.txt", "tree.txt"}) {
    EXPECT_FALSE(tm.Exists(left)) << left;
  }
  // Channel 1 being free shows that the lister closed what it opened.
  EXPECT_EQ(M().dos.FreeFile(), 1);
}

TEST_F(DirListTest, RedirectionAndPipeCharactersRunNoCommand) {
  for (const char* path : {"desktop\\*.zdi > x", "desktop\\*.zdi < x", "desktop\\*.zdi | x"}) {
    SCOPED_TRACE(path);
    // The tables are filled first, so that the zero counts below prove they were emptied.
    ListDir("desktop\\*.*");
    ASSERT_GT(S().dir.FileCount, 0);
    ListDir(path);
    EXPECT_EQ(S().dir.FileCount, 0);
    EXPECT_EQ(S().dir.DirCount, 0);
    EXPECT_FALSE(tm.Exists("zef/x"));
  }
}

TEST(DirListLimits, NamesBeyondTheLastSlotAreIgnored) {
  test::TestShell tm;
  const auto folder = tm.disk / "many";
  std::filesystem::create_directories(folder);
  char name[16];
  // The bound is inclusive to make one file more than there are slots: f5000.txt is the one
  // dropped.
  for (int i = 0; i <= kMaxFileNames; ++i) {
    std::snprintf(name, sizeof name, "f%04d.txt", i);
    std::FILE* file = std::fopen((folder / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  for (int i = 0; i <= kMaxDirNames; ++i) {
    std::snprintf(name, sizeof name, "d%03d", i);
    std::filesystem::create_directory(folder / name);
  }
  ListDir("many\\*.*");
  const DirTables& d = S().dir;
  EXPECT_EQ(d.FileCount, kMaxFileNames);
  EXPECT_EQ(d.FileNames[1], "f0000.txt");
  EXPECT_EQ(d.FileNames[kMaxFileNames], "f4999.txt");
  EXPECT_EQ(d.DirCount, kMaxDirNames);
  EXPECT_EQ(d.DirNames[kMaxDirNames], "d499");
  EXPECT_FALSE(tm.Exists("dir.txt"));
  EXPECT_FALSE(tm.Exists("tree.txt"));
}

}  // namespace
}  // namespace zef
