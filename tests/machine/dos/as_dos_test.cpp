// The prompt where it does as DOS documents: names cut to 8.3 wherever one is made or looked up,
// del of a folder, rd of the current directory, PROMPT alone, and a join onto one of its sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/typist.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;
using test::KeySteps;
using test::ScreenLines;
using test::Shown;
using test::TypeSteps;
using Lines = std::vector<std::string>;

// Runs the prompt over a folder of the host: \ZEF on drive C holds two small files and is the
// current directory, so a test can type bare names and then compare both the screen and the host's
// files.
class AsDosTest : public test::MachineTest {
 protected:
  AsDosTest() {
    tm.WriteFile("ZEF/a.txt", "alpha");
    tm.WriteFile("ZEF/b.txt", "bravo");
    M().dos.ChDir("\\zef");
  }
  // Every host name under the drive's \ZEF, folders with a trailing slash.
  std::set<std::string> HostFiles() const {
    // Names come relative to the top with forward slashes, such as sub/inner/z.txt, and folders
    // count too, so one that was wrongly kept or removed shows up. As this is a set, the order the
    // disk lists them in does not matter.
    std::set<std::string> names;
    const fs::path top = tm.disk / "ZEF";
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      names.insert(entry.path().lexically_relative(top).generic_string() + (entry.is_directory() ? "/" : ""));
    }
    return names;
  }
  void Session(std::vector<KeySteps> steps) {
    // Clears the screen so that ScreenLines sees this session alone, and hands over the keys
    // before the shell starts, since Shell returns only at the typed exit. A list of steps must
    // therefore end with exit.
    M().screen.Clear();
    TypeSteps(tm.host, std::move(steps));
    M().dos.Shell("");
  }
};

TEST_F(AsDosTest, TypedNamesAreCutToEightAndThree) {
  // The base is cut to eight characters and the extension to three, both when a file is made and
  // when it is looked up: longfilename.text and longfilexyz.texas both mean longfile.tex. So a
  // name that differs only past the cut reaches the same file, and ren to b.txtfile meets the
  // b.txt that is there.
  const struct {
    std::vector<const char*> lines;  // run one after the other, the last one's screen kept
    const char* shown;
    std::set<std::string> files;  // what \ZEF holds afterwards
  } cases[] = {
      {{"echo hi> longfilename.text", "type longfile.tex"}, "hi\n", {"a.txt", "b.txt", "longfile.tex"}},
      {{"echo hi> longfilename.text", "type longfilexyz.texas"}, "hi\n", {"a.txt", "b.txt", "longfile.tex"}},
      {{"echo hi> longfilename.text", "dir /b"}, "A.TXT\nB.TXT\nLONGFILE.TEX\n", {"a.txt", "b.txt", "longfile.tex"}},
      {{"echo hi> longfilename.text", "del longfileother.texture"}, "", {"a.txt", "b.txt"}},
      {{"echo hi> longfilename.text", "del longfilename*.*"}, "", {"a.txt", "b.txt"}},
      {{"md verylongdirname", "cd verylongdirectory", "cd"}, "C:\\ZEF\\VERYLONG\n", {"a.txt", "b.txt", "verylong/"}},
      {{"copy a.txt abcdefghij.txt"}, "        1 file(s) copied\n", {"a.txt", "abcdefgh.txt", "b.txt"}},
      {{"copy a.txt+b.txt joinedfiles.textfile"}, "A.TXT\nB.TXT\n        1 file(s) copied\n",
       {"a.txt", "b.txt", "joinedfi.tex"}},
      {{"ren a.txt renamedfile.textfile"}, "", {"b.txt", "renamedf.tex"}},
      {{"ren a.txt b.txtfile"}, "Duplicate file name or file not found\n", {"a.txt", "b.txt"}},
      {{"md abcdefghijk", "rd abcdefghzzz"}, "", {"a.txt", "b.txt"}},
      // A second dot makes no name DOS holds.
      {{"echo hi> a.b.c"}, "File creation error\n", {"a.txt", "b.txt"}},
      {{"md x.y.z"}, "Unable to create directory\n", {"a.txt", "b.txt"}},
      {{"copy a.txt a.txt.bak"}, "Invalid filename\n", {"a.txt", "b.txt"}},
  };
  for (const auto& c : cases) {
    // A case may leave new files, or a current directory that is about to be deleted, so each one
    // starts from a fresh folder and goes back into it.
    fs::remove_all(tm.disk / "ZEF");
    tm.WriteFile("ZEF/a.txt", "alpha");
    tm.WriteFile("ZEF/b.txt", "bravo");
    M().dos.ChDir("\\zef");
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) M().dos.Shell(c.lines[i]);
    EXPECT_EQ(Shown(c.lines.back()), c.shown) << c.lines.front();
    EXPECT_EQ(HostFiles(), c.files) << c.lines.front();
  }
  M().dos.Shell("echo hi> longfilename.text");
  EXPECT_EQ(tm.ReadFile("ZEF/longfile.tex"), "hi\r\n");
}

TEST_F(AsDosTest, HostNamesLongerThanDosHoldsAreNeitherListedNorReached) {
  tm.WriteFile("ZEF/longfilename.text", "host");
  tm.WriteFile("ZEF/archive.tar.gz", "host");
  tm.WriteFile("ZEF/desktop/welcomeitem.zdi", "host");
  EXPECT_EQ(Shown("dir /b"), "A.TXT\nB.TXT\nDESKTOP\n");
  // The typed name is cut to longfile.tex before the search, so not even its full name finds the
  // host's file.
  EXPECT_EQ(Shown("type longfilename.text"), "File not found\n");
  EXPECT_EQ(Shown("del longfile.*"), "File not found\n");
  // A new file of the cut name stands beside the host's own, which stays as it was.
  M().dos.Shell("echo dos> longfilename.text");
  EXPECT_EQ(tm.ReadFile("ZEF/longfile.tex"), "dos\r\n");
  EXPECT_EQ(tm.ReadFile("ZEF/longfilename.text"), "host");
  EXPECT_EQ(Shown("type longfilename.text"), "dos\n");
}

TEST_F(AsDosTest, DelOfAFolderAsksAndDeletesItsFiles) {
  tm.WriteFile("ZEF/sub/x.txt", "x");
  tm.WriteFile("ZEF/sub/y.dat", "y");
  tm.WriteFile("ZEF/sub/inner/z.txt", "z");
  // A folder's name and a dot both ask first. The last del finds nothing, as the earlier yes has
  // emptied sub of its files, but the question still comes before that is noticed.
  Session({{"", "del sub\r"}, {"(Y/N)?", "n\r"}, {"", "del sub\r"}, {"(Y/N)?", "y\r"},
           {"", "del .\r"}, {"(Y/N)?", "n\r"}, {"", "cd sub\r"}, {"", "del .\r"}, {"(Y/N)?", "y\rexit\r"}});
  EXPECT_EQ(HostFiles(), (std::set<std::string>{"a.txt", "b.txt", "sub/", "sub/inner/", "sub/inner/z.txt"}));
  EXPECT_EQ(ScreenLines(),
            (Lines{"C:\\ZEF>del sub", "All files in directory will be deleted!", "Are you sure (Y/N)?n", "",
                   "C:\\ZEF>del sub", "All files in directory will be deleted!", "Are you sure (Y/N)?y", "",
                   "C:\\ZEF>del .", "All files in directory will be deleted!", "Are you sure (Y/N)?n", "",
                   "C:\\ZEF>cd sub", "", "C:\\ZEF\\SUB>del .", "All files in directory will be deleted!",
                   "Are you sure (Y/N)?y", "File not found", "", "C:\\ZEF\\SUB>exit"}));
}

TEST_F(AsDosTest, RdOfTheCurrentDirectoryNamesIt) {
  fs::create_directories(tm.disk / "ZEF/sub/deeper");
  // A dot, a full path and a path relative to the drive's current directory all come out as the
  // same folder, so the refusal prints the same full path each time. One step up, it is an
  // ordinary empty folder and goes.
  Session({{"", "cd sub\\deeper\rrd .\rrd \\zef\\sub\\deeper\rrd c:..\\deeper\rcd ..\rrd deeper\rexit\r"}});
  EXPECT_EQ(ScreenLines(),
            (Lines{"C:\\ZEF>cd sub\\deeper", "", "C:\\ZEF\\SUB\\DEEPER>rd .",
                   "Attempt to remove current directory - C:\\ZEF\\SUB\\DEEPER", "",
                   "C:\\ZEF\\SUB\\DEEPER>rd \\zef\\sub\\deeper",
                   "Attempt to remove current directory - C:\\ZEF\\SUB\\DEEPER", "",
                   "C:\\ZEF\\SUB\\DEEPER>rd c:..\\deeper",
                   "Attempt to remove current directory - C:\\ZEF\\SUB\\DEEPER", "", "C:\\ZEF\\SUB\\DEEPER>cd ..",
                   "", "C:\\ZEF\\SUB>rd deeper", "", "C:\\ZEF\\SUB>exit"}));
  EXPECT_FALSE(fs::exists(tm.disk / "ZEF/sub/deeper"));
  // A folder above the current one is not empty, and says so as any other.
  EXPECT_EQ(Shown("rd \\zef"), "Invalid path, not directory,\nor directory not empty\n");
}

TEST_F(AsDosTest, PromptAloneResetsToTheDriveLetter) {
  EXPECT_EQ(Shown("set"), "COMSPEC=C:\\COMMAND.COM\nPROMPT=$P$G\n");
  // PROMPT alone removes the variable, which is why set no longer lists it. The bare C> stays the
  // same after cd .., and $p$g brings the path back, by then the root.
  Session({{"", "prompt\rset\rcd ..\rprompt $p$g\rexit\r"}});
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>prompt", "", "C>set", "COMSPEC=C:\\COMMAND.COM", "", "C>cd ..", "",
                                  "C>prompt $p$g", "", "C:\\>exit"}));
}

TEST_F(AsDosTest, AJoinOntoALaterSourceKeepsItAndSaysSo) {
  // A join ends with the 1Ah end-of-file mark unless /b is given. The message comes only when the
  // destination is a source after the first; as the first source it draws none. A wildcard with
  // one file as its destination is a join too, its sources taken in the order shown.
  const struct {
    const char* line;
    const char* shown;
    const char* a;  // a.txt and b.txt afterwards
    const char* b;
  } cases[] = {
      {"copy a.txt+b.txt b.txt", "A.TXT\nB.TXT\nContent of destination kept before copy\n        1 file(s) copied\n",
       "alpha", "alphabravo\x1a"},
      {"copy /b a.txt+b.txt b.txt", "A.TXT\nB.TXT\nContent of destination kept before copy\n        1 file(s) copied\n",
       "alpha", "alphabravo"},
      {"copy b.txt+a.txt b.txt", "B.TXT\nA.TXT\n        1 file(s) copied\n", "alpha", "bravoalpha\x1a"},
      {"copy *.txt b.txt", "A.TXT\nB.TXT\nContent of destination kept before copy\n        1 file(s) copied\n",
       "alpha", "alphabravo\x1a"},
      {"copy *.txt a.txt", "A.TXT\nB.TXT\n        1 file(s) copied\n", "alphabravo\x1a", "bravo"},
  };
  for (const auto& c : cases) {
    // Each case overwrites one of the two files, so both are written anew.
    tm.WriteFile("ZEF/a.txt", "alpha");
    tm.WriteFile("ZEF/b.txt", "bravo");
    EXPECT_EQ(Shown(c.line), c.shown) << c.line;
    EXPECT_EQ(tm.ReadFile("ZEF/a.txt"), c.a) << c.line;
    EXPECT_EQ(tm.ReadFile("ZEF/b.txt"), c.b) << c.line;
  }
}

}  // namespace
}  // namespace zef
