/*
 * Checks the DOS command interpreter by passing command lines to dos.Shell on a small disk and
 * looking at what they leave: the redirected file, the text screen and the files themselves. The
 * commands covered are dir, del or erase, and ren or rename, along with redirection, pipes and
 * error messages. The screen is not cleared between commands, so within a test each expected text
 * includes the messages printed before it.
 */
#include "platform/dos/command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// A disk as the shell sees it, with \ZEF current.
class CommandTest : public test::MachineTest {
 protected:
  // The names differ in case, one has no extension, one starts with a dot, and one directory ends
  // in .zdi like the files, so each pattern and attribute switch has something to leave out.
  CommandTest() {
    tm.WriteFile("ZEF/desktop/Note.ZDI", "x");
    tm.WriteFile("ZEF/desktop/b.zdi", "x");
    tm.WriteFile("ZEF/desktop/readme", "x");
    tm.WriteFile("ZEF/desktop/.hidden.zdi", "x");
    tm.WriteFile("ZEF/desktop/Games/inner.zdi", "x");
    fs::create_directory(tm.disk / "ZEF/desktop/tools.zdi");
    M().dos.ChDir("\\zef");
  }

  // The lines printed on the text screen so far.
  static std::string Screen() {
    std::string text;
    for (int row = 1; row <= kTextRows; ++row) {
      std::string line;
      for (int column = 1; column <= kTextColumns; ++column) {
        line += static_cast<char>(M().screen.cell(row, column).ch);
      }
      // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased
      // and then left out.
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) text += line + "\n";
    }
    return text;
  }
  std::string Listing() const { return tm.ReadFile("ZEF/dir.txt"); }
};

TEST_F(CommandTest, BareListingsOfFilesAndDirectories) {
  // A lone * matches only names without an extension, here GAMES and README, while *.* matches
  // them all. Without /a both files and directories are listed.
  const struct {
    const char* line;
    const char* listing;
  } cases[] = {
      {"dir desktop\\*.zdi /b /a-d > dir.txt", "B.ZDI\r\nNOTE.ZDI\r\n"},
      {"dir desktop\\*.zdi /b /ad > dir.txt", "TOOLS.ZDI\r\n"},
      {"DIR DESKTOP\\*.ZDI /AD /B >DIR.TXT", "TOOLS.ZDI\r\n"},
      {"dir /A-D /B desktop\\*.* > dir.txt", "B.ZDI\r\nNOTE.ZDI\r\nREADME\r\n"},
      {"dir desktop\\* /b > dir.txt", "GAMES\r\nREADME\r\n"},
      {"dir desktop/n*.* /b /a-d > dir.txt", "NOTE.ZDI\r\n"},
      {"dir/b/ad desktop\\ > dir.txt", "GAMES\r\nTOOLS.ZDI\r\n"},
      // A path that names a directory is that one entry; its contents are not listed.
      {"dir desktop\\tools.zdi /b /ad > dir.txt", "TOOLS.ZDI\r\n"},
      {"dir desktop\\games /b /ad > dir.txt", "GAMES\r\n"},
      {"dir desktop\\games\\.. /b /ad > dir.txt", "DESKTOP\r\n"},
      {"dir desktop\\tools.zdi /b /a-d > dir.txt", ""},
      {"dir desktop\\note.zdi /b /a-d > dir.txt", "NOTE.ZDI\r\n"},
      {"dir desktop\\*.txt /b /a-d > dir.txt", ""},
      {"dir nosuch\\*.zdi /b /a-d > dir.txt", ""},
      {"dir desktop\\.hidden.zdi /b /a-d > dir.txt", ""},
  };
  for (const auto& c : cases) {
    // The old contents show that > replaces the file even when the listing is empty.
    tm.WriteFile("ZEF/dir.txt", "stale");
    M().dos.Shell(c.line);
    EXPECT_EQ(Listing(), c.listing) << c.line;
  }
}

TEST_F(CommandTest, NoMatchSaysSoOnTheScreenOnly) {
  M().dos.Shell("dir desktop\\*.wav /b /a-d > dir.txt");
  EXPECT_EQ(Listing(), "");
  EXPECT_EQ(Screen(), "File not found\n");
}

TEST_F(CommandTest, WithoutAPathTheCurrentDirectoryIsListed) {
  tm.WriteFile("ZEF/zef2.ini", "x");
  M().dos.Shell("dir /b /a-d >> dir.txt");  // the redirection file is there while dir looks
  EXPECT_EQ(Listing(), "DIR.TXT\r\nZEF2.INI\r\n");
  // Appending keeps the first two lines, and /ad adds only the directory.
  M().dos.Shell("dir /b /ad >> dir.txt");
  EXPECT_EQ(Listing(), "DIR.TXT\r\nZEF2.INI\r\nDESKTOP\r\n");
}

TEST_F(CommandTest, UnredirectedOutputGoesToTheScreen) {
  M().dos.Shell("dir desktop\\*.zdi /b /a-d");
  EXPECT_EQ(Screen(), "B.ZDI\nNOTE.ZDI\n");
  EXPECT_FALSE(tm.Exists("ZEF/dir.txt"));
}

TEST_F(CommandTest, NamesAreSortedWhateverTheHostOrder) {
  for (const char* name : {"zeta.zdi", "Alpha.zdi", "mid.ZDI", "_under.zdi", "alpha2.zdi"}) {
    tm.WriteFile(std::string("ZEF/many/") + name, "x");
  }
  M().dos.Shell("dir many\\*.zdi /b /a-d > dir.txt");
  // Names are compared in upper case by character code: the dot comes before 2, so ALPHA.ZDI
  // precedes ALPHA2.ZDI, and the underscore comes after Z.
  EXPECT_EQ(Listing(), "ALPHA.ZDI\r\nALPHA2.ZDI\r\nMID.ZDI\r\nZETA.ZDI\r\n_UNDER.ZDI\r\n");
}

TEST_F(CommandTest, DelRemovesMatchingFilesOnly) {
  tm.WriteFile("ZEF/zef2.ini", "x");
  tm.WriteFile("ZEF/a.tmp", "x");
  tm.WriteFile("ZEF/B.TMP", "x");
  M().dos.Shell("del *.tmp");
  EXPECT_FALSE(tm.Exists("ZEF/a.tmp"));
  EXPECT_FALSE(tm.Exists("ZEF/B.TMP"));
  M().dos.Shell("erase ZEF2.INI");
  EXPECT_FALSE(tm.Exists("ZEF/zef2.ini"));
  EXPECT_EQ(Screen(), "");
  // A directory is no match for del even when named exactly, so this gives the first of the two
  // messages below.
  M().dos.Shell("del desktop\\tools.zdi");
  EXPECT_TRUE(fs::is_directory(tm.disk / "ZEF/desktop/tools.zdi"));
  M().dos.Shell("del nosuch.*");
  EXPECT_EQ(Screen(), "File not found\nFile not found\n");
}

TEST_F(CommandTest, RenReplacesAnExistingTarget) {
  tm.WriteFile("ZEF/zef2.ini", "old");
  tm.WriteFile("ZEF/zef2.tmp", "new");
  M().dos.Shell("del zef2.ini");
  M().dos.Shell("ren zef2.tmp zef2.ini");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "new");
  EXPECT_FALSE(tm.Exists("ZEF/zef2.tmp"));

  // This time the target still exists, and ren replaces it without a del before it.
  tm.WriteFile("ZEF/zef2.tmp", "newer");
  M().dos.Shell("rename ZEF2.TMP zef2.ini");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "newer");
  EXPECT_EQ(Screen(), "");
}

TEST_F(CommandTest, RenWithWildcardsKeepsWhatTheStarsStandFor) {
  tm.WriteFile("ZEF/desktop/c.txt", "x");
  M().dos.Shell("ren desktop\\*.zdi *.old");
  // The ? keeps the c, x is taken as it stands and * keeps the extension, so C.TXT becomes CX.TXT.
  M().dos.Shell("ren desktop\\c.txt ?x.*");
  M().dos.Shell("dir desktop\\*.* /b /a-d > dir.txt");
  EXPECT_EQ(Listing(), "B.OLD\r\nCX.TXT\r\nNOTE.OLD\r\nREADME\r\n");
}

TEST_F(CommandTest, RenRefusesANewNameInAnotherDirectory) {
  tm.WriteFile("ZEF/a.txt", "x");
  M().dos.Shell("ren a.txt desktop\\a.txt");
  M().dos.Shell("ren nosuch.txt b.txt");
  M().dos.Shell("ren a.txt");
  EXPECT_TRUE(tm.Exists("ZEF/a.txt"));
  EXPECT_EQ(Screen(), "Invalid parameter\nFile not found\nRequired parameter missing\n");
}

TEST_F(CommandTest, UnknownCommandsDoNothingButSaySo) {
  tm.WriteFile("ZEF/a.txt", "x");
  M().dos.Shell("format a.txt");
  EXPECT_EQ(Screen(), "Bad command or file name\n");
  // This message follows the redirection into the file, unlike dir's File not found, which stays
  // on the screen. The screen text below therefore holds it only for format and dirx.
  M().dos.Shell("game.exe > out.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/out.txt"), "Bad command or file name\r\n");
  M().dos.Shell("dirx /b");
  M().dos.Shell("dir /x");
  EXPECT_EQ(Screen(), "Bad command or file name\nBad command or file name\nInvalid switch - /X\n");
  EXPECT_TRUE(tm.Exists("ZEF/a.txt"));
}

TEST_F(CommandTest, RedirectionAndPipesAreTheInterpretersOwn) {
  M().dos.Shell("dir desktop\\*.zdi /b /a-d > nul");
  // Only the right side of the pipe reaches the screen: NOTE.ZDI, which the left side would list,
  // is not in the expected text.
  M().dos.Shell("dir desktop\\*.zdi /b /a-d | dir desktop\\b.zdi /b");
  // The missing input file stops the command before dir lists anything, which gives the File not
  // found below.
  M().dos.Shell("dir desktop\\*.zdi /b /a-d < nosuch.txt");
  EXPECT_EQ(Screen(), "B.ZDI\nFile not found\n");
  M().dos.Shell("dir desktop\\b.zdi /b >");
  M().dos.Shell("dir desktop\\b.zdi /b > nosuch\\dir.txt");
  EXPECT_EQ(Screen(), "B.ZDI\nFile not found\nSyntax error\nFile creation error\n");
  M().dos.Shell("");
  // Leading blanks and the @ are skipped, and > needs no blanks around it.
  M().dos.Shell("  @dir desktop\\b.zdi /b>dir.txt");
  EXPECT_EQ(Listing(), "B.ZDI\r\n");
}

}  // namespace
}  // namespace zef
