/*
 * Runs the interpreter's internal commands by giving whole command lines to Shell, then compares
 * the text screen and the files on the host's disk with what each line should leave. The fixture
 * lays out a small tree under ZEF, and many tests redirect a listing to dir.txt there to check its
 * exact bytes. The screen is not cleared between plain Shell calls, so an expected screen late in
 * a test also holds the messages of the lines before it. RunSteps does clear it for each line, but
 * the current directory, the files and the environment carry over from step to step, so the order
 * of the steps matters.
 */
#include "machine/dos/command.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/typist.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// A disk as the shell sees it, with \ZEF current.
class CommandTest : public test::MachineTest {
 protected:
  // Names are in mixed case because DOS shows them in capitals and matches them in either case.
  // The dot file must stay out of the listings, and inner.zdi must not turn up when only its
  // folder is named.
  CommandTest() {
    tm.WriteFile("ZEF/desktop/Note.ZDI", "x");
    tm.WriteFile("ZEF/desktop/b.zdi", "x");
    tm.WriteFile("ZEF/desktop/readme", "x");
    tm.WriteFile("ZEF/desktop/.hidden.zdi", "x");
    tm.WriteFile("ZEF/desktop/Games/inner.zdi", "x");
    // A folder whose name fits *.zdi, so that a pattern alone cannot tell it from the files and
    // /AD and /A-D have something to separate.
    fs::create_directory(tm.disk / "ZEF/desktop/tools.zdi");
    M().dos.ChDir("\\zef");
  }

  // The lines printed on the text screen so far.
  static std::string Screen() {
    // Rows and columns count from 1. Empty rows are dropped, so a blank line that a command prints
    // cannot be seen here; tests that care about one read it from a redirected file.
    std::string text;
    for (int row = 1; row <= kTextRows; ++row) {
      std::string line;
      for (int column = 1; column <= kTextColumns; ++column) {
        line += static_cast<char>(M().screen.cell(row, column).ch);
      }
      // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps round to 0, so
      // the whole line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) text += line + "\n";
    }
    return text;
  }
  // Command lines name the file as plain dir.txt, which is this one only as long as \ZEF is the
  // current directory.
  std::string Listing() const { return tm.ReadFile("ZEF/dir.txt"); }

  // A run of command lines, each with what it leaves on a cleared screen.
  struct Step {
    const char* line;
    const char* shown;
  };
  static void RunSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      M().screen.Clear();
      M().dos.Shell(step.line);
      EXPECT_EQ(Screen(), step.shown) << step.line;
    }
  }
};

TEST_F(CommandTest, BareListingsOfFilesAndDirectories) {
  // /AD keeps directories, /A-D keeps files, and without either both are listed. A pattern without
  // a dot, as in desktop\*, takes only names without an extension, so GAMES and README but not
  // NOTE.ZDI. Switches may stand before or after the path, in either case, and directly against
  // the command.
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
    // Old content makes the empty results mean something: a line that finds nothing must still
    // replace the file with an empty one.
    tm.WriteFile("ZEF/dir.txt", "stale");
    M().dos.Shell(c.line);
    EXPECT_EQ(Listing(), c.listing) << c.line;
  }
}

// The message passes the redirection by, so a program that reads the file finds names or nothing,
// never an error text among them.
TEST_F(CommandTest, NoMatchSaysSoOnTheScreenOnly) {
  M().dos.Shell("dir desktop\\*.wav /b /a-d > dir.txt");
  EXPECT_EQ(Listing(), "");
  EXPECT_EQ(Screen(), "File not found\n");
}

TEST_F(CommandTest, WithoutAPathTheCurrentDirectoryIsListed) {
  tm.WriteFile("ZEF/zef2.ini", "x");
  // The redirection file appears only once it is whole, so the first listing leaves it out.
  M().dos.Shell("dir /b /a-d >> dir.txt");
  EXPECT_EQ(Listing(), "ZEF2.INI\r\n");
  M().dos.Shell("dir /b /a-d >> dir.txt");
  // The second listing is added after the first and now finds DIR.TXT itself, sorted before
  // ZEF2.INI.
  EXPECT_EQ(Listing(), "ZEF2.INI\r\nDIR.TXT\r\nZEF2.INI\r\n");
  M().dos.Shell("dir /b /ad >> dir.txt");
  EXPECT_EQ(Listing(), "ZEF2.INI\r\nDIR.TXT\r\nZEF2.INI\r\nDESKTOP\r\n");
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
  // The order is that of the capital letters shown: the underscore comes after Z in ASCII but
  // before a, so sorting the names in small letters would put _UNDER first.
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
  // A folder stands for the files in it, and stays itself.
  test::TypeSteps(tm.host, {{"(Y/N)?", "y\r"}});
  M().dos.Shell("del desktop\\tools.zdi");
  EXPECT_TRUE(fs::is_directory(tm.disk / "ZEF/desktop/tools.zdi"));
  M().dos.Shell("del nosuch.*");
  // Of the two "File not found" lines, the first comes from tools.zdi, which was confirmed but
  // holds no files, and the second from nosuch.*.
  EXPECT_EQ(Screen(), "All files in directory will be deleted!\nAre you sure (Y/N)?y\nFile not found\nFile not found\n");
}

TEST_F(CommandTest, RenRefusesAnExistingTarget) {
  tm.WriteFile("ZEF/zef2.ini", "old");
  tm.WriteFile("ZEF/zef2.tmp", "new");
  // REN never replaces a file, so putting a new version in place takes these two steps, with the
  // old file deleted first.
  M().dos.Shell("del zef2.ini");
  M().dos.Shell("ren zef2.tmp zef2.ini");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "new");
  EXPECT_FALSE(tm.Exists("ZEF/zef2.tmp"));
  EXPECT_EQ(Screen(), "");

  tm.WriteFile("ZEF/zef2.tmp", "newer");
  M().dos.Shell("rename ZEF2.TMP zef2.ini");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "new");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.tmp"), "newer");
  // Of several files going to one name, the first takes it and the others stay as they are.
  tm.WriteFile("ZEF/hills.bmg", "hills");
  tm.WriteFile("ZEF/weave.bmg", "weave");
  M().dos.Shell("ren weave.bmg hills.bmg");
  // Files are taken in name order: HILLS.BMG becomes SAME.BMG, and WEAVE.BMG then finds that name
  // in use.
  M().dos.Shell("ren *.bmg same.bmg");
  EXPECT_EQ(tm.ReadFile("ZEF/same.bmg"), "hills");
  EXPECT_EQ(tm.ReadFile("ZEF/weave.bmg"), "weave");
  M().dos.Shell("ren zef2.tmp desktop");
  // One message for each refusal: zef2.ini exists, hills.bmg exists, same.bmg was just taken, and
  // desktop is the name of a folder.
  EXPECT_EQ(Screen(), "Duplicate file name or file not found\n"
                      "Duplicate file name or file not found\n"
                      "Duplicate file name or file not found\n"
                      "Duplicate file name or file not found\n");
}

TEST_F(CommandTest, RenWithWildcardsKeepsWhatTheStarsStandFor) {
  tm.WriteFile("ZEF/desktop/c.txt", "x");
  M().dos.Shell("ren desktop\\*.zdi *.old");
  // In the new name ? takes the character at its place, C, the x is literal, and the star after
  // the dot takes the old extension, giving CX.TXT.
  M().dos.Shell("ren desktop\\c.txt ?x.*");
  M().dos.Shell("dir desktop\\*.* /b /a-d > dir.txt");
  EXPECT_EQ(Listing(), "B.OLD\r\nCX.TXT\r\nNOTE.OLD\r\nREADME\r\n");
}

TEST_F(CommandTest, RenRefusesANewNameInAnotherDirectory) {
  tm.WriteFile("ZEF/a.txt", "x");
  // REN cannot move a file, so a path in the new name is refused even though that directory
  // exists.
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
  // Unlike DIR's "File not found", this message follows the redirection, and so it is missing from
  // the screen compared below.
  M().dos.Shell("game.exe > out.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/out.txt"), "Bad command or file name\r\n");
  // The command word is taken whole: dirx is not DIR with something after it.
  M().dos.Shell("dirx /b");
  M().dos.Shell("dir /x");
  EXPECT_EQ(Screen(), "Bad command or file name\nBad command or file name\nInvalid switch - /X\n");
  EXPECT_TRUE(tm.Exists("ZEF/a.txt"));
}

TEST_F(CommandTest, RedirectionAndPipesAreTheInterpretersOwn) {
  M().dos.Shell("dir desktop\\*.zdi /b /a-d > nul");
  M().dos.Shell("dir desktop\\*.zdi /b /a-d | dir desktop\\b.zdi /b");
  M().dos.Shell("dir desktop\\*.zdi /b /a-d < nosuch.txt");
  // Only two of these lines print. NUL swallows the first listing, the pipe's left side does not
  // reach the screen and its right side gives B.ZDI, and a missing input file stops the last
  // command before it runs.
  EXPECT_EQ(Screen(), "B.ZDI\nFile not found\n");
  M().dos.Shell("dir desktop\\b.zdi /b >");
  M().dos.Shell("dir desktop\\b.zdi /b > nosuch\\dir.txt");
  // A redirection without a name, or to a directory that does not exist, also keeps the command
  // from running: B.ZDI is not printed again.
  EXPECT_EQ(Screen(), "B.ZDI\nFile not found\nSyntax error\nFile creation error\n");
  M().dos.Shell("  @dir desktop\\b.zdi /b>dir.txt");
  EXPECT_EQ(Listing(), "B.ZDI\r\n");
}

TEST_F(CommandTest, DirectoryCommands) {
  // Each step builds on the last: NEW has to be left with cd.. before it can be removed, and the
  // second rd then finds it gone. DESKTOP is refused because it is not empty. With only a drive,
  // CD shows that drive's current directory and changes nothing.
  RunSteps({
      {"cd", "C:\\ZEF\n"},
      {"cd nosuch", "Invalid directory\n"},
      {"md new", ""},
      {"mkdir NEW", "Unable to create directory\n"},
      {"md", "Required parameter missing\n"},
      {"md a b", "Too many parameters - b\n"},
      {"cd new", ""},
      {"chdir", "C:\\ZEF\\NEW\n"},
      {"rd \\zef\\new", "Attempt to remove current directory - C:\\ZEF\\NEW\n"},
      {"cd..", ""},
      {"rmdir new", ""},
      {"rd new", "Invalid path, not directory,\nor directory not empty\n"},
      {"rd desktop", "Invalid path, not directory,\nor directory not empty\n"},
      {"cd\\", ""},
      {"cd", "C:\\\n"},
      {"cd zef\\desktop\\games", ""},
      {"cd c:", "C:\\ZEF\\DESKTOP\\GAMES\n"},
      {"cd x:", "Invalid drive specification\n"},
  });
  EXPECT_FALSE(fs::exists(tm.disk / "ZEF/new"));
}

TEST_F(CommandTest, TypeShowsTextUpToCtrlZ) {
  // The escape ends at the h, which is no hex digit; a letter from a to f right after \x1a would
  // be read as part of it.
  tm.WriteFile("ZEF/text.txt", "one\r\ntwo\nthree\x1ahidden");
  RunSteps({
      {"type text.txt", "one\ntwo\nthree\n"},
      {"type text.txt > copy.txt", ""},
      {"type nosuch.txt", "File not found\n"},
      {"type *.txt", "Invalid filename or file not found\n"},
      {"type desktop", "Access denied\n"},
      {"type", "Required parameter missing\n"},
  });
  // The bytes go through unchanged, the lone \n included, and the Ctrl+Z itself is not copied.
  EXPECT_EQ(tm.ReadFile("ZEF/copy.txt"), "one\r\ntwo\nthree");
}

TEST_F(CommandTest, CopyToFilesDirectoriesAndPatterns) {
  tm.WriteFile("ZEF/a.txt", "aaa");
  tm.WriteFile("ZEF/b.txt", "bb");
  // Several sources with one plain target are joined and count as one file; with *.bak each goes
  // to its own name, and two are counted. The sources are named on the screen only when a wildcard
  // picks them. Without a target the copy goes to the current directory, where a.txt would meet
  // itself.
  RunSteps({
      {"copy a.txt c.dat", "        1 file(s) copied\n"},
      {"copy a.txt desktop", "        1 file(s) copied\n"},
      {"copy *.txt all.dat", "A.TXT\nB.TXT\n        1 file(s) copied\n"},
      {"copy *.txt *.bak /v", "A.TXT\nB.TXT\n        2 file(s) copied\n"},
      {"copy desktop\\note.zdi", "        1 file(s) copied\n"},
      {"copy a.txt", "File cannot be copied onto itself\n        0 file(s) copied\n"},
      {"copy nosuch.txt x.txt", "File not found\n        0 file(s) copied\n"},
      {"copy a.txt nosuch\\x.txt", "Path not found\n"},
      {"copy a.txt b.txt /q", "Invalid switch - /Q\n"},
  });
  EXPECT_EQ(tm.ReadFile("ZEF/c.dat"), "aaa");
  EXPECT_EQ(tm.ReadFile("ZEF/desktop/a.txt"), "aaa");
  EXPECT_EQ(tm.ReadFile("ZEF/all.dat"), "aaabb\x1a");  // joined as text, with its end mark
  EXPECT_EQ(tm.ReadFile("ZEF/a.bak"), "aaa");
  EXPECT_EQ(tm.ReadFile("ZEF/b.bak"), "bb");
  EXPECT_EQ(tm.ReadFile("ZEF/note.zdi"), "x");
  EXPECT_EQ(tm.ReadFile("ZEF/a.txt"), "aaa");
}

TEST_F(CommandTest, EchoSetPathVerAndRem) {
  // ECHO keeps the text after its first blank as typed, and with a dot even "on" is text and not
  // the setting. SET puts the name in capitals but leaves the value alone, and an empty value
  // removes the variable. PATH puts its list in capitals, and a lone semicolon clears it.
  RunSteps({
      {"echo hello,  world", "hello,  world\n"},
      {"echo", "ECHO is on\n"},
      {"echo.", ""},
      {"echo.on", "on\n"},
      {"echo hi>e1.txt", ""},
      {"echo hi > e2.txt", ""},
      {"set zvar=one two", ""},
      {"set", "COMSPEC=C:\\COMMAND.COM\nPROMPT=$P$G\nZVAR=one two\n"},
      {"set zvar=", ""},
      {"set", "COMSPEC=C:\\COMMAND.COM\nPROMPT=$P$G\n"},
      {"set zvar", "Syntax error\n"},
      {"set =x", "Syntax error\n"},
      {"path", "No Path\n"},
      {"path c:\\bin;c:\\zef", ""},
      {"path", "PATH=C:\\BIN;C:\\ZEF\n"},
      {"path ;", ""},
      {"path", "No Path\n"},
      {"ver", "DOS Version 5.00\n"},
      {"rem dir", ""},
  });
  EXPECT_EQ(tm.ReadFile("ZEF/e1.txt"), "hi\r\n");
  EXPECT_EQ(tm.ReadFile("ZEF/e2.txt"), "hi \r\n");
  M().dos.Shell("ver > ver.txt");
  // VER's leading blank line shows only here, because Screen leaves out empty rows.
  EXPECT_EQ(tm.ReadFile("ZEF/ver.txt"), "\r\nDOS Version 5.00\r\n");
}

TEST_F(CommandTest, ClsClearsOnlyTheScreen) {
  M().screen.Print("old");
  M().dos.Shell("cls > cls.txt");
  // Redirected, CLS must leave the screen as it is.
  EXPECT_EQ(Screen(), "old\n");
  M().dos.Shell("cls");
  EXPECT_EQ(Screen(), "");
  EXPECT_EQ(M().screen.cursor_row(), 1);
}

// Every entry of the listing fixture changed at one local time: 23 December 1995, 6:11 pm.
void SetTimes(const fs::path& folder) {
  std::tm local{};
  // The fields of std::tm count years from 1900 and months from 0, so 95 and 11 are December 1995.
  // The -1 below lets mktime work out whether summer time applies.
  local.tm_year = 95;
  local.tm_mon = 11;
  local.tm_mday = 23;
  local.tm_hour = 18;
  local.tm_min = 11;
  local.tm_isdst = -1;
  const auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&local)));
  // Call this after the last file is made: creating an entry in a folder changes that folder's own
  // time, and the listing shows those of the folder and its parent as "." and "..".
  for (const auto& entry : fs::directory_iterator(folder)) fs::last_write_time(entry.path(), when);
  fs::last_write_time(folder, when);
  fs::last_write_time(folder.parent_path(), when);
}

TEST_F(CommandTest, TheUsualListing) {
  tm.WriteFile("ZEF/desktop/readme", "hello");
  tm.WriteFile("ZEF/desktop/big.dat", std::string(1234567, 'x'));
  SetTimes(tm.disk / "ZEF/desktop");
  M().dos.Shell("dir desktop > \\full.txt");  // not in \\ZEF, whose time is that of ".."
  const std::string listing = tm.ReadFile("full.txt");
  const std::string expected =
      " Volume in drive C has no label\r\n"
      " Directory of C:\\ZEF\\DESKTOP\r\n"
      "\r\n"
      ".               <DIR>      12-23-95  6:11p\r\n"
      "..              <DIR>      12-23-95  6:11p\r\n"
      "B        ZDI             1 12-23-95  6:11p\r\n"
      "BIG      DAT     1,234,567 12-23-95  6:11p\r\n"
      "GAMES           <DIR>      12-23-95  6:11p\r\n"
      "NOTE     ZDI             1 12-23-95  6:11p\r\n"
      "README                   5 12-23-95  6:11p\r\n"
      "TOOLS    ZDI    <DIR>      12-23-95  6:11p\r\n"
      "        8 file(s)      1,234,574 bytes\r\n";
  // Stops the test on a mismatch, since substr below throws if the listing is shorter than the
  // expected part. The 8 entries include both dot entries and two folders, and the sizes add up as
  // 1 + 1,234,567 + 1 + 5 = 1,234,574.
  ASSERT_EQ(listing.substr(0, expected.size()), expected);
  const std::string free_line = listing.substr(expected.size());
  // Free space depends on the host, so only the form is checked: a number set right in 32 columns,
  // its last digit in column 31 counting from 0.
  EXPECT_EQ(free_line.find(" bytes free\r\n"), 32u) << free_line;
  EXPECT_EQ(free_line.substr(0, 32).find_first_not_of(" 0123456789,"), std::string::npos);
  EXPECT_TRUE(free_line[31] >= '0' && free_line[31] <= '9') << free_line;

  // At the root there is no "." or "..", and a pattern lists only what it matches.
  fs::remove(tm.disk / "full.txt");
  M().dos.Shell("dir \\*.* /w > wide.txt");
  const std::string root =
      " Volume in drive C has no label\r\n Directory of C:\\\r\n\r\n[ZEF]\r\n"
      "        1 file(s)              0 bytes\r\n";
  EXPECT_EQ(tm.ReadFile("ZEF/wide.txt").substr(0, root.size()), root);
}

TEST_F(CommandTest, WideListingAndAttributes) {
  tm.WriteFile("ZEF/desktop/readme.txt", "x");
  // Without the owner's write permission the file has the read-only attribute, which /AR and /A-R
  // select on.
  fs::permissions(tm.disk / "ZEF/desktop/readme.txt", fs::perms::owner_write, fs::perm_options::remove);
  const struct {
    const char* line;
    // Wide listings put five names to a row in columns of 16 characters, with directories in
    // brackets.
    std::vector<std::string> entries;  // the lines between the header and the totals
  } cases[] = {
      {"dir desktop /w",
       {"[.]             [..]            B.ZDI           [GAMES]         NOTE.ZDI",
        "README          README.TXT      [TOOLS.ZDI]"}},
      {"dir desktop\\*.zdi /w /a-d", {"B.ZDI           NOTE.ZDI"}},
      {"dir desktop /w /a:d", {"[.]             [..]            [GAMES]         [TOOLS.ZDI]"}},
      {"dir desktop /w /ar", {"README.TXT"}},
      {"dir desktop /w /a-r-d", {"B.ZDI           NOTE.ZDI        README"}},
      {"dir desktop /w /ah", {}},
      {"dir desktop /w /a", {"[.]             [..]            B.ZDI           [GAMES]         NOTE.ZDI",
                              "README          README.TXT      [TOOLS.ZDI]"}},
  };
  for (const auto& c : cases) {
    M().screen.Clear();
    M().dos.Shell(std::string(c.line) + " > wide.txt");
    std::vector<std::string> lines;
    const std::string text = tm.ReadFile("ZEF/wide.txt");
    // Splits at each \r\n and steps over both characters; the text has to end with a line end for
    // the loop to finish.
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_GE(lines.size(), 3u) << c.line;
    // The header is three lines: the volume, the directory and a blank one.
    lines.erase(lines.begin(), lines.begin() + 3);
    // The totals, one line for files and one for free space, are written only when something
    // matched; otherwise the header is all the file holds.
    if (!c.entries.empty()) lines.resize(lines.size() - 2);
    EXPECT_EQ(lines, c.entries) << c.line;
    EXPECT_EQ(Screen(), c.entries.empty() ? "File not found\n" : "") << c.line;
  }
  M().dos.Shell("dir /a:q");
  EXPECT_EQ(Screen(), "Invalid switch - /A:Q\n");
}

}  // namespace
}  // namespace zef
