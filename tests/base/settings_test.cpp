/*
 * Checks how settings are looked up in zef2.ini, loaded into the shell's record and written back.
 * A case puts small files on the test machine's disk, makes one call and compares the value, the
 * error code or the bytes left on disk. The lookups and WriteSetting open zef2.ini in the current
 * directory, while ReadSettings first takes a directory from zefdir.ini, changes to it and then
 * fills S().settings. Because machine and shell keep their state between the cases of one test,
 * loops rewrite or remove the files before the next call.
 */
#include "base/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/shell_state.h"
#include "machine/dos/host_open.h"
#include "machine/errors.h"
#include "support/error_of.h"
#include "support/test_shell.h"

namespace zef {
namespace {

using test::ErrorOf;

// The mark is in lower case because ReadSettings does not match "[ZEFDIR]"; the directory is the
// line right after it.
constexpr const char* kZefDir = "[zefdir]\r\nc:\\zef\r\n";

// Lookups run on a zef2.ini at the root, the current directory of a fresh machine.
class SettingsTest : public test::ShellTest {
 protected:
  void Ini(std::string_view bytes) { tm.WriteFile("zef2.ini", bytes); }
  // Every lookup leaves the channels as it found them, whatever its outcome.
  void ExpectChannelsFree() { EXPECT_EQ(M().dos.FreeFile(), 1); }
};

// Commas split a line into items, and the key must open an item: "bc2=1,bc1=6" gives 6 for bc1=,
// but "xbc1=5" gives nothing. A key not met before the end mark yields -1, while a key with no
// digits after it yields 0. Halves go to the even neighbour, so 3.5 becomes 4, and &HF is read as
// hexadecimal 15.
TEST_F(SettingsTest, NumbersMatchTheKeyAtTheStartOfAnItemInAnyCase) {
  const struct {
    const char* ini;
    const char* key;
    int16_t value;
  } cases[] = {
      {"BC1=5\r\n[end]\r\n", "bc1=", 5},
      {"bc1=3\r\nbc1=4\r\n[end]\r\n", "bc1=", 3},
      {"bc1=7x\r\n[end]\r\n", "bc1=", 7},
      {"bc1=\r\n[end]\r\n", "bc1=", 0},
      {"bc1= 12 \r\n[end]\r\n", "bc1=", 12},
      {"bc1=2.5\r\nbc2=3.5\r\n[end]\r\n", "bc2=", 4},
      {"bc1=&HF\r\n[end]\r\n", "bc1=", 15},
      {"bc2=1,bc1=6\r\n[end]\r\n", "bc1=", 6},
      {"xbc1=5\r\n[end]\r\n", "bc1=", -1},
      {"bc2=5\r\n[End]\r\nbc1=5\r\n", "bc1=", -1},
      {"[END]", "sounds=", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    Ini(c.ini);
    EXPECT_EQ(SettingNumber(c.key), c.value);
    ExpectChannelsFree();
  }
}

// The key may sit anywhere in the item, yet the value is what remains after as many leading
// characters as the key has. For "saver=" that is six, so "xsaver=abc" loses "xsaver" and gives
// "=abc". Leading spaces stay, trailing ones go, a comma ends the value, and an absent key gives
// the text "-1".
TEST_F(SettingsTest, TextsMatchTheKeyAnywhereAndKeepItsLength) {
  const struct {
    const char* ini;
    const char* key;
    const char* value;
  } cases[] = {
      {"Saver=Snore\r\n[end]\r\n", "saver=", "Snore"},
      {"xsaver=abc\r\n[end]\r\n", "saver=", "=abc"},
      {"background=a,b\r\n[end]\r\n", "background=", "a"},
      {"saver=\r\n[end]\r\n", "saver=", ""},
      {"saver=  spaced out  \r\n[end]\r\n", "saver=", "  spaced out"},
      {"saver=one\r\nsaver=two\r\n[end]\r\n", "saver=", "one"},
      {"defbeep=x\r\n[end]\r\n", "saver=", "-1"},
      {"[end]\r\nsaver=late\r\n", "saver=", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    Ini(c.ini);
    EXPECT_EQ(SettingText(c.key), c.value);
    ExpectChannelsFree();
  }
}

// Without an end mark, a search for an absent key runs off the file and fails instead of giving
// -1. A number must fit int16_t, so 32768 is already one too many.
TEST_F(SettingsTest, LookupFailuresCloseTheFile) {
  const struct {
    const char* ini;  // nullptr: no zef2.ini at all
    int code;
  } cases[] = {
      {nullptr, err::kFileNotFound},
      {"bc2=1\r\nsaver=x\r\n", err::kInputPastEnd},
      {"bc1=32768\r\n[end]\r\n", err::kOverflow},
      {"bc1=-40000\r\n[end]\r\n", err::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "(none)");
    // Removing first makes the nullptr case start with no file; remove() merely returns false when
    // there is nothing to delete.
    std::filesystem::remove(tm.disk / "zef2.ini");
    if (c.ini) Ini(c.ini);
    EXPECT_EQ(ErrorOf([] { SettingNumber("bc1="); }), c.code);
    ExpectChannelsFree();
  }
  // The text lookup has to fail the same way when it meets neither its key nor an end mark.
  Ini("saver=x\r\n");
  EXPECT_EQ(ErrorOf([] { SettingText("background="); }), err::kInputPastEnd);
  ExpectChannelsFree();
}

TEST_F(SettingsTest, ReadSettingsFillsTheRecordFromTheShellDirectory) {
  // The upper-case mark on the first line must be passed over, and only the line right after the
  // real mark counts, so c:\elsewhere is ignored.
  tm.WriteFile("zefdir.ini", "junk,[ZEFDIR]\r\n[zefdir]\r\nc:\\zef\r\nc:\\elsewhere\r\n");
  tm.WriteFile("zef/zef2.ini",
               "Saver=randomblock\r\nbackground=weave\r\nblanktime=2.5\r\nhotcorner=3.5\r\n"
               "bc1=15\r\nBC2=8\r\ndbox=7\r\nwindow=15\r\ninactivetitlebar=1\r\n"
               "activetitlebar=9\r\nbartext=14\r\nselectc=2\r\nprintcolor=0\r\nsounds=1\r\n"
               "menusound=sounds\\menu.wav\r\ndefbeep=sounds\\beep.wav\r\n[end]\r\n");
  ReadSettings();
  const Settings& s = S().settings;
  EXPECT_EQ(s.shell_directory, "c:\\zef");
  // The machine reports the directory in upper case and without its drive, unlike shell_directory,
  // which keeps the text as read.
  EXPECT_EQ(M().dos.CurrentDirectory('C'), "\\ZEF");
  EXPECT_EQ(s.saver, "randomblock");
  EXPECT_EQ(s.background, "weave");
  EXPECT_FLOAT_EQ(s.blanktime, 2.5f);
  EXPECT_EQ(s.hotcorner, 4);
  // Both lists must keep the same order and length: std::equal compares by position and reads as
  // many expected values as there are numbers.
  const int16_t numbers[] = {s.bc1, s.bc2, s.dbox, s.window, s.inactivetitlebar,
                             s.activetitlebar, s.bartext, s.selectc, s.printcolor, s.sounds};
  const int16_t expected[] = {15, 8, 7, 15, 1, 9, 14, 2, 0, 1};
  EXPECT_TRUE(std::equal(std::begin(numbers), std::end(numbers), std::begin(expected)));
  EXPECT_EQ(s.menusound, "sounds\\menu.wav");
  EXPECT_EQ(s.defbeep, "sounds\\beep.wav");
  ExpectChannelsFree();
}

// The blank time keeps its fraction, but the hot corner becomes an integer with halves going to
// even: 2.5 gives 2 here, where 3.5 gave 4 in the test above.
TEST_F(SettingsTest, TimesAreRealsAndTheHotCornerIsRounded) {
  const struct {
    const char* ini;
    float blanktime;
    int16_t hotcorner;
  } cases[] = {
      {"blanktime=2.5\r\nhotcorner=2.5\r\n[end]\r\n", 2.5f, 2},
      {"Blanktime= 300\r\nhotcorner=1x\r\n[end]\r\n", 300, 1},
      {"blanktime=1E2\r\nhotcorner=\r\n[end]\r\n", 100, 0},
      {"[end]\r\n", -1, -1},
  };
  // Written once for the whole loop: ReadSettings still finds it after an earlier pass has moved
  // the current directory to c:\zef.
  tm.WriteFile("zefdir.ini", kZefDir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    tm.WriteFile("zef/zef2.ini", c.ini);
    ReadSettings();
    EXPECT_FLOAT_EQ(S().settings.blanktime, c.blanktime);
    EXPECT_EQ(S().settings.hotcorner, c.hotcorner);
  }
  // 99999 does not fit the hot corner's int16_t, so the whole read fails with an overflow.
  tm.WriteFile("zef/zef2.ini", "hotcorner=99999\r\n[end]\r\n");
  EXPECT_EQ(ErrorOf(ReadSettings), err::kOverflow);
}

TEST_F(SettingsTest, ReadSettingsFailsWithTheCodeOfWhatIsMissing) {
  const struct {
    const char* zefdir;  // nullptr: no c:\zefdir.ini
    int code;
  } cases[] = {
      {nullptr, err::kFileNotFound},
      {"[ZEFDIR]\r\nc:\\zef\r\n", err::kInputPastEnd},
      {"[zefdir]\r\n", err::kInputPastEnd},
      {"[zefdir]\r\nc:\\nowhere\r\n", err::kPathNotFound},
      {"[zefdir]\r\nq:\\zef\r\n", err::kPathNotFound},  // no drive Q: no such path either
  };
  // A good zef2.ini is in place, so the codes in the loop can come only from zefdir.ini or the
  // directory it names.
  tm.WriteFile("zef/zef2.ini", "[end]\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zefdir ? c.zefdir : "(none)");
    std::filesystem::remove(tm.disk / "zefdir.ini");
    if (c.zefdir) tm.WriteFile("zefdir.ini", c.zefdir);
    EXPECT_EQ(ErrorOf(ReadSettings), c.code);
    ExpectChannelsFree();
  }
  // Now the other way round: the directory is found, but it holds no zef2.ini.
  tm.WriteFile("zefdir.ini", kZefDir);
  std::filesystem::remove(tm.disk / "zef/zef2.ini");
  EXPECT_EQ(ErrorOf(ReadSettings), err::kFileNotFound);
}

// Each DOS drive has its own current directory, and changing that of D: does not make D: the
// current drive. A bare zef2.ini is therefore still looked for on C:.
TEST_F(SettingsTest, AShellDirectoryOnAnotherDriveChangesOnlyThatDrive) {
  const auto other = tm.disk / "other-drive";
  std::filesystem::create_directories(other / "zef");
  M().dos.MapDrive('D', other);
  tm.WriteFile("zefdir.ini", "[zefdir]\r\nd:\\zef\r\n");
  Ini("bc1=3\r\n[end]\r\n");  // still read from the current directory of C:
  const std::string c_before = M().dos.CurrentDirectory('C');
  ReadSettings();
  EXPECT_EQ(M().dos.current_drive(), 'C');
  EXPECT_EQ(M().dos.CurrentDirectory('C'), c_before);
  EXPECT_EQ(M().dos.CurrentDirectory('D'), "\\ZEF");
  EXPECT_EQ(S().settings.bc1, 3);
}

// The first line whose key matches in any case is replaced whole, with the key spelled as the
// caller gave it; a second such line stays. A key not met before the end mark is added just above
// it. Whatever follows the mark is dropped, and the mark's line gets a line end if it had none.
TEST_F(SettingsTest, WriteSettingReplacesTheKeyLineAndKeepsTheRestLineForLine) {
  const struct {
    const char* ini;
    const char* key;
    const char* value;
    const char* result;
  } cases[] = {
      {"saver=x\r\n  odd , line  \r\nBLANKTIME=300\r\nblanktime=9\r\nbc1=1\r\n[END]\r\nafter\r\n",
       "Blanktime=", " 60",
       "saver=x\r\n  odd , line  \r\nBlanktime= 60\r\nblanktime=9\r\nbc1=1\r\n[END]\r\n"},
      {"background=weave,x\r\n[end]", "Background=", "hills",
       "Background=hills\r\n[end]\r\n"},
      {"saver=x\r\n\r\n[end]\r\nbackground=late\r\n", "Background=", "hills",
       "saver=x\r\n\r\nBackground=hills\r\n[end]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    Ini(c.ini);
    WriteSetting(c.key, c.value);
    EXPECT_EQ(tm.ReadFile("zef2.ini"), c.result);
    EXPECT_FALSE(tm.Exists("zef2.tmp"));
    ExpectChannelsFree();
  }
}

// The two files differ in whether the key is there. Even when its line has been met, the old file
// may be replaced only once the end mark is reached, so a failure leaves its bytes alone and no
// zef2.tmp behind.
TEST_F(SettingsTest, WriteSettingLeavesAFileWithoutEndMarkUnchanged) {
  for (const char* ini : {"saver=x\r\nbc1=1\r\n", "saver=x\r\nBlanktime=5\r\nbc1=1\r\n"}) {
    SCOPED_TRACE(ini);
    Ini(ini);
    EXPECT_EQ(ErrorOf([] { WriteSetting("Blanktime=", " 60"); }), err::kInputPastEnd);
    EXPECT_EQ(tm.ReadFile("zef2.ini"), ini);
    EXPECT_FALSE(tm.Exists("zef2.tmp"));
    ExpectChannelsFree();
  }
  // A missing file is an error too, not a reason to create one.
  std::filesystem::remove(tm.disk / "zef2.ini");
  EXPECT_EQ(ErrorOf([] { WriteSetting("Blanktime=", " 60"); }), err::kFileNotFound);
  EXPECT_FALSE(tm.Exists("zef2.tmp"));
  EXPECT_FALSE(tm.Exists("zef2.ini"));
}

TEST_F(SettingsTest, WriteSettingNeverReplacesAReadOnlyFileNorWritesThroughALinkOut) {
  namespace fs = std::filesystem;
  const std::string ini = "saver=x\r\n[end]\r\n";
  Ini(ini);
  // On POSIX systems a rename asks for write permission on the folder, not on the file it
  // replaces, so the missing write bits must be noticed before zef2.tmp takes its place.
  fs::permissions(tm.disk / "zef2.ini", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(ErrorOf([] { WriteSetting("Blanktime=", " 60"); }), err::kPathFileAccessError);
  EXPECT_EQ(tm.ReadFile("zef2.ini"), ini);
  EXPECT_FALSE(tm.Exists("zef2.tmp"));
  ExpectChannelsFree();

  // zef2.tmp a link to a file outside the drive that is not there yet.
  fs::permissions(tm.disk / "zef2.ini", fs::perms::owner_write, fs::perm_options::add);
  const fs::path outside = tm.disk.string() + "-outside.ini";
  // Opening a dangling link for writing would normally create its target, which is why the
  // target's absence is checked after the call.
  fs::create_symlink(outside, tm.disk / "zef2.tmp");
  EXPECT_EQ(ErrorOf([] { WriteSetting("Blanktime=", " 60"); }), err::kPathFileAccessError);
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(tm.ReadFile("zef2.ini"), ini);
  ExpectChannelsFree();
}

TEST_F(SettingsTest, TheNewFileReachesTheDiskBeforeItTakesTheOldOnesPlaceAndItsFolderAfter) {
  Ini("saver=x\r\n[end]\r\n");
  std::vector<std::string> synced;
  // Called with the path of each flush. Reading zef2.ini at that moment tells whether the rename
  // has happened yet, as only the new text contains "Blanktime".
  SetSyncObserver([&](const std::filesystem::path& what) {
    const std::string now = tm.ReadFile("zef2.ini");
    synced.push_back(what.filename().string() + (now.find("Blanktime") != std::string::npos ? " after" : " before"));
  });
  WriteSetting("Blanktime=", " 60");
  // The observer holds references to this test's locals, so it must be taken off before they go.
  SetSyncObserver(nullptr);
  const std::string folder = tm.disk.filename().string();
  // The new settings, flushed while zef2.ini is still the old; the folder once zef2.tmp has
  // been made and once it has become zef2.ini.
  EXPECT_EQ(synced, (std::vector<std::string>{"zef2.tmp before", folder + " before", folder + " after"}));
}

}  // namespace
}  // namespace zef
