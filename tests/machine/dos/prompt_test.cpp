// The interpreter at the keyboard: prompt, line editing, the commands typed there, EXIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos/command.h"
#include "machine/dos/dos.h"
#include "machine/keyboard.h"
#include "machine/typist.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;
using test::ExtendedKey;
using test::KeySteps;
using test::ScreenLines;
using test::TypeSteps;
using Lines = std::vector<std::string>;

// The DOS shell as the menus start it: a line of text, then the interpreter until EXIT.
class PromptTest : public test::MachineTest {
 protected:
  PromptTest() {
    tm.WriteFile("ZEF/zef2.ini", "ini");
    fs::create_directory(tm.disk / "ZEF/desktop");
    M().dos.ChDir("\\zef");
    // Tests that do not clear the screen count their rows from this line: it is row 0, a blank is
    // row 1 and the first prompt is row 2.
    M().screen.Print("Type 'EXIT' to return to Zef.");
  }
  // An empty command line starts the interpreter, which reads keys until EXIT. The steps therefore
  // have to be set before Shell and have to end with an exit, or the call would not come back.
  void Session(std::vector<KeySteps> steps) {
    TypeSteps(tm.host, std::move(steps));
    M().dos.Shell("");
  }
  void Session(const std::string& keys) { Session({{"", keys}}); }
};

TEST_F(PromptTest, ShowsTheCurrentDirectoryAndReturnsOnExit) {
  Session("cd desktop\rEXIT\r");
  EXPECT_EQ(ScreenLines(), (Lines{"Type 'EXIT' to return to Zef.", "", "C:\\ZEF>cd desktop", "",
                                  "C:\\ZEF\\DESKTOP>EXIT"}));
  // The directory changed inside the session is still current after it. The cursor stands at the
  // start of the row below the five shown, counted from 1.
  EXPECT_EQ(M().dos.CurrentDirectory('C'), "\\ZEF\\DESKTOP");
  EXPECT_EQ(M().screen.cursor_row(), 6);
  EXPECT_EQ(M().screen.cursor_column(), 1);
}

TEST_F(PromptTest, ExitEndsOnlyTheSessionItWasTypedIn) {
  M().dos.Shell("exit");  // a command line of its own ends by itself
  // Two sessions follow each other. If an EXIT stayed in force after its own session, the second
  // would end before it ran ver, and no version would show.
  Session("exit\r");
  Session("ver\rexit\r");
  EXPECT_EQ(ScreenLines().back(), "C:\\ZEF>exit");
  EXPECT_NE(test::ScreenText().find(std::string(kDosVersion)), std::string::npos);
}

TEST_F(PromptTest, LineEditingKeys) {
  // F1 and the right arrow copy the character at the current position of the last line, and F3
  // copies all that remains. With "echo hi" before, F1 and the arrow give "ec", the typed "ho"
  // stands over the next two, and two more F1 give the blank and the h: "echo h". After "echo
  // hello", typing "echo j" and F3 gives "echo jello".
  const struct {
    const char* what;
    std::string keys;
    Lines shown;  // from the first prompt on
  } cases[] = {
      {"backspace takes back what it passes", "vxz\b\ber\r", {"C:\\ZEF>ver", "", "DOS Version 5.00"}},
      {"backspace on an empty line", "\b\bver\r", {"C:\\ZEF>ver", "", "DOS Version 5.00"}},
      {"escape starts the line again", "dri\x1bver\r", {"C:\\ZEF>dri\\", "ver", "", "DOS Version 5.00"}},
      {"ctrl+c drops the line", "del zef2.ini\x03", {"C:\\ZEF>del zef2.ini^C"}},
      {"f3 types the last line again", "echo hi\r" + ExtendedKey(key::kF1 + 2) + "\r",
       {"C:\\ZEF>echo hi", "hi", "", "C:\\ZEF>echo hi", "hi"}},
      {"f1 and the right arrow type one character of it", "echo hi\r" + ExtendedKey(key::kF1) +
       ExtendedKey(key::kRight) + "ho" + ExtendedKey(key::kF1) + ExtendedKey(key::kF1) + "\r",
       {"C:\\ZEF>echo hi", "hi", "", "C:\\ZEF>echo h", "h"}},
      {"what is typed stands over the last line", "echo hello\rec" + ExtendedKey(key::kF1 + 2) + "\r" +
       "echo j" + ExtendedKey(key::kF1 + 2) + "\r",
       {"C:\\ZEF>echo hello", "hello", "", "C:\\ZEF>echo hello", "hello", "", "C:\\ZEF>echo jello",
        "jello"}},
      {"nothing past the end of the last line", "ver\rver" + ExtendedKey(key::kF1) +
       ExtendedKey(key::kRight) + ExtendedKey(key::kF1 + 2) + "\r",
       {"C:\\ZEF>ver", "", "DOS Version 5.00", "", "C:\\ZEF>ver", "", "DOS Version 5.00"}},
      {"the left arrow takes back like backspace", "vxz" + ExtendedKey(key::kLeft) +
       ExtendedKey(key::kLeft) + "er\r", {"C:\\ZEF>ver", "", "DOS Version 5.00"}},
      {"other control and extended keys do nothing",
       "ec\t" + ExtendedKey(key::kUp) + "ho\x01" + ExtendedKey(key::kDown) + " ok\r", {"C:\\ZEF>echo ok", "ok"}},
  };
  for (const auto& c : cases) {
    M().screen.Clear();
    Session(c.keys + "exit\r");
    Lines shown = ScreenLines();
    // The erase below takes two rows off the end, so a shorter screen has to stop the test here.
    ASSERT_GE(shown.size(), 2u) << c.what;
    shown.erase(shown.end() - 2, shown.end());  // the blank line and the prompt with exit
    EXPECT_EQ(shown, c.shown) << c.what;
  }
  // The line dropped with Ctrl+C would have deleted this file, had it run.
  EXPECT_TRUE(tm.Exists("ZEF/zef2.ini"));
}

TEST_F(PromptTest, BackspaceGoesBackOverTheEndOfARow) {
  const std::string fill(kTextColumns - 7, 'a');  // "C:\ZEF>" and these fill the row
  // On 80 columns the prompt's 7 characters, "echo " and 68 a's fill the row, so b and c stand on
  // the next one. Three backspaces take back c, b and the last a, the third of them crossing to
  // the row above; 67 a's remain.
  Session("echo " + fill.substr(5) + "bc\b\b\b\rexit\r");
  const Lines shown = ScreenLines();
  const std::string echoed = "C:\\ZEF>echo " + fill.substr(5, fill.size() - 6);
  EXPECT_EQ(shown[2], echoed);
  EXPECT_EQ(shown[3], fill.substr(5, fill.size() - 6));  // the row below was the echo's output
}

TEST_F(PromptTest, ALineHoldsAtMost127Characters) {
  // "echo " takes 5 of the 127 characters, so 122 x's are kept and the rest are dropped, yet Enter
  // still ends the line. With the prompt the typed line covers rows 2 and 3, and the output covers
  // rows 4 and 5.
  Session("echo " + std::string(200, 'x') + "\rexit\r");
  const Lines shown = ScreenLines();
  const std::string printed = shown[4] + shown[5];
  EXPECT_EQ(printed, std::string(127 - 5, 'x'));
}

TEST_F(PromptTest, ClsPutsThePromptOnTheTopRow) {
  Session("ver\rcls\rexit\r");
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>exit"}));
}

TEST_F(PromptTest, DriveChangeAndPerDriveDirectories) {
  // The folder lies beside the test's drive and not in it, so the test removes it itself.
  const fs::path other = tm.disk.string() + "-d";
  fs::create_directories(other / "games");
  M().dos.MapDrive('D', other);
  // Each drive keeps a directory of its own: after c: the D drive is still in \GAMES, and "cd d:"
  // prints that without leaving C. An unknown drive changes nothing.
  Session("d:\rcd games\rc:\rcd d:\rq:\rexit\r");
  fs::remove_all(other);
  EXPECT_EQ(ScreenLines(),
            (Lines{"Type 'EXIT' to return to Zef.", "", "C:\\ZEF>d:", "", "D:\\>cd games", "",
                   "D:\\GAMES>c:", "", "C:\\ZEF>cd d:", "D:\\GAMES", "", "C:\\ZEF>q:",
                   "Invalid drive specification", "", "C:\\ZEF>exit"}));
}

TEST_F(PromptTest, EchoOffHidesThePrompt) {
  // With echo off both the prompt and the blank row before it go, but the typed characters still
  // show.
  Session("echo off\recho\recho on\rexit\r");
  EXPECT_EQ(ScreenLines(), (Lines{"Type 'EXIT' to return to Zef.", "", "C:\\ZEF>echo off",
                                  "echo", "ECHO is off", "echo on", "", "C:\\ZEF>exit"}));
}

TEST_F(PromptTest, PromptVariableShapesThePrompt) {
  // Codes count in either case, and one that is not known, like $x, gives nothing. In the last
  // case $h takes back the b and $_ starts a new row, so the row with the typed exit begins at
  // "c:".
  const struct {
    const char* prompt;
    const char* shown;
  } cases[] = {
      {"$p$g", "C:\\ZEF>"}, {"$N$G", "C>"}, {"[$P]$$ $l$b$q", "[C:\\ZEF]$ <|="},
      {"$x$V:", "DOS Version 5.00:"}, {"ab$h$_c:", "c:"},
  };
  for (const auto& c : cases) {
    M().dos.SetEnviron("PROMPT", c.prompt);
    M().screen.Clear();
    Session("exit\r");
    EXPECT_EQ(ScreenLines().back(), std::string(c.shown) + "exit") << c.prompt;
  }
  M().dos.SetEnviron("PROMPT", "$P$G");
  M().screen.Clear();
  // PROMPT without a text brings back the plain drive letter and ">", as the last row shows.
  Session("prompt $n$g\rprompt $p$g\rprompt\rexit\r");
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>prompt $n$g", "", "C>prompt $p$g", "", "C:\\ZEF>prompt", "", "C>exit"}));
}

TEST_F(PromptTest, DelOfEveryFileAsksFirst) {
  tm.WriteFile("ZEF/desktop/a.zdi", "a");
  // The same command is given twice and answered n, then y. Rows 3 and 4 belong to the first
  // question, as they follow the opening line, a blank and the prompt.
  Session({{"", "del desktop\\*.*\r"}, {"(Y/N)?", "n\r"}, {"", "del desktop\\*.*\r"},
           {"(Y/N)?", "y\rexit\r"}});
  EXPECT_FALSE(tm.Exists("ZEF/desktop/a.zdi"));
  EXPECT_EQ(ScreenLines()[3], "All files in directory will be deleted!");
  EXPECT_EQ(ScreenLines()[4], "Are you sure (Y/N)?n");
  EXPECT_TRUE(tm.Exists("ZEF/zef2.ini"));
}

TEST_F(PromptTest, DirPausesAfterEachScreenful) {
  // Two digits in each name keep the order of the names the same as that of the numbers.
  for (int i = 10; i < 40; ++i) tm.WriteFile("ZEF/many/f" + std::to_string(i) + ".txt", "x");
  Session({{"", "dir many /p\r"}, {"Press any key", "x"}, {"", "exit\r"}});
  const Lines shown = ScreenLines();
  // Three header lines, "." and "..", then the files: the 23rd line is F27's.
  const auto pause = std::find(shown.begin(), shown.end(), "Press any key to continue . . .");
  // Both checks have to stop the test, because the rows before and after the pause are read
  // through this iterator.
  ASSERT_NE(pause, shown.end());
  ASSERT_NE(pause, shown.begin());
  EXPECT_EQ(pause[-1].substr(0, 12), "F27      TXT");
  EXPECT_EQ(pause[1].substr(0, 12), "F28      TXT");
  EXPECT_EQ(std::count(pause + 1, shown.end(), *pause), 0);
  EXPECT_EQ(shown.back(), "C:\\ZEF>exit");
}

TEST_F(PromptTest, PauseWaitsForAKey) {
  // The x is used up by the pause: the next prompt holds only "exit".
  Session({{"", "pause\r"}, {"Press any key", "x"}, {"", "exit\r"}});
  EXPECT_EQ(ScreenLines(), (Lines{"Type 'EXIT' to return to Zef.", "", "C:\\ZEF>pause",
                                  "Press any key to continue . . .", "", "C:\\ZEF>exit"}));
}

}  // namespace
}  // namespace zef
