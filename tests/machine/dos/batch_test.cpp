// Batch files run by the command interpreter, each case a small batch file (or a few) and the
// screen and files it must leave, as the DOS manuals describe the batch language.
#include "machine/dos/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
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
using test::TypeSteps;
using Lines = std::vector<std::string>;

struct File {
  const char* path;  // beneath the drive's root
  std::string text;
};

// Works from a ZEF folder made the current directory, which is why the prompts in the expected
// screens read C:\ZEF> and why bare names in the command lines are looked for there first. Run
// hands over a single command line, while Session starts the interpreter at its prompt and types
// into it.
class BatchTest : public test::MachineTest {
 protected:
  BatchTest() {
    fs::create_directories(tm.disk / "ZEF");
    M().dos.ChDir("\\zef");
  }
  void Write(const std::vector<File>& files) const {
    for (const File& file : files) tm.WriteFile(file.path, file.text);
  }
  // A shell script with its run bit: a program of the host that returns `status`.
  void Returning(std::string_view relative, int status) const {
    // The script prints nothing, so its exit status is the only trace it leaves.
    tm.WriteFile(relative, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
    // With add the bits the file already has are kept. The default, replace, would leave execute
    // alone, and the host's shell must also be able to read a script to run it.
    fs::permissions(tm.disk / relative, fs::perms::owner_exec, fs::perm_options::add);
  }
  static Lines Run(std::string_view line) {
    // Cleared first, so the lines returned hold only what this command line printed and a test can
    // call Run several times.
    M().screen.Clear();
    M().dos.Shell(line);
    return ScreenLines();
  }
  // The keys are queued before Shell is entered, because with an empty line it reads commands from
  // the keyboard and comes back only after exit; a session's last step must therefore type it.
  // Each step pairs a text to wait for on the screen with the keys to type then, and an empty text
  // waits for nothing.
  void Session(std::vector<KeySteps> steps) {
    M().screen.Clear();
    TypeSteps(tm.host, std::move(steps));
    M().dos.Shell("");
  }
};

TEST_F(BatchTest, BatchFilesLeaveTheScreensTheManualsDescribe) {
  const struct {
    const char* what;
    std::vector<File> files;
    const char* line;
    // One entry per screen row, so a line wider than 80 columns takes several. The case of the cut
    // line keeps 127 characters, 5 of them "echo ", which leaves 122 x's: a row of 80 and one of
    // 42.
    Lines shown;
  } cases[] = {
      {"echo on shows each line after the prompt; @ hides one",
       {{"ZEF/T.BAT", "echo hi\r\n@echo quiet\r\nrem note\r\n"}},
       "t",
       {"C:\\ZEF>echo hi", "hi", "quiet", "", "C:\\ZEF>rem note"}},
      {"echo off hides the lines; echo. writes an empty one; labels never show",
       {{"ZEF/T.BAT", "@echo off\r\necho one\r\n:label\r\necho.\r\necho two\r\necho\r\n"}},
       "t.bat",
       {"one", "", "two", "ECHO is off"}},
      {"parameters, the name as typed, and SHIFT",
       {{"ZEF/ARGS.BAT", "@echo off\r\necho [%0] [%1] [%2] [%9]\r\nshift\r\necho [%0] [%1] [%2]\r\n"}},
       "args one,two three",
       {"[args] [one] [two] []", "[one] [two] [three]"}},
      {"variables of the environment, %% and a lone %",
       {{"ZEF/V.BAT", "@echo off\r\nset zz=zed\r\necho %zz% 100%% [%unset%] 5%\r\n"}},
       "v",
       {"zed 100% [] 5"}},
      {"GOTO jumps to its label, first eight letters in any case; a missing one ends the file",
       {{"ZEF/G.BAT", "@echo off\r\ngoto SecondPart\r\n:first\r\necho first\r\n:SECONDPARTY\r\necho second\r\n"
                      "goto nowhere\r\necho never\r\n"}},
       "g",
       {"second", "Label not found"}},
      {"IF compares strings exactly, NOT turns it round",
       {{"ZEF/I.BAT", "@echo off\r\nif %1==yes echo said yes\r\nif not %1==yes echo not yes\r\n"
                      "if \"%2\"==\"\" echo no second\r\n"}},
       "i YES",
       {"not yes", "no second"}},
      {"IF with nothing to compare is a syntax error, and the file goes on",
       {{"ZEF/I.BAT", "@echo off\r\nif %1==x echo x\r\nif exist\r\necho on to here\r\n"}},
       "i",
       {"Syntax error", "Syntax error", "on to here"}},
      {"IF EXIST names a file, with wildcards too, and never a directory",
       {{"ZEF/E.BAT", "@echo off\r\nif exist e.bat echo file\r\nif exist *.txt echo wild\r\n"
                      "if exist \\zef echo folder\r\nif not exist none.txt echo none\r\n"}},
       "e",
       {"file", "none"}},
      {"FOR runs its command for each word and each file the wildcards match",
       {{"ZEF/F.BAT", "@echo off\r\nfor %%f in (sub\\*.txt last) do echo [%%f]\r\n"},
        {"ZEF/SUB/B.TXT", "b"}, {"ZEF/SUB/A.TXT", "a"}, {"ZEF/SUB/C.DOC", "c"}},
       "f",
       {"[sub\\A.TXT]", "[sub\\B.TXT]", "[last]"}},
      {"FOR with echo on shows each command it runs",
       {{"ZEF/F.BAT", "@for %%x in (1 2) do echo %%x\r\n"}},
       "f",
       {"C:\\ZEF>echo 1", "1", "", "C:\\ZEF>echo 2", "2"}},
      {"FOR cannot be nested, and one without its parts is a syntax error",
       {{"ZEF/F.BAT", "@echo off\r\nfor %%a in (1) do for %%b in (2) do echo x\r\nfor %%a in 1 do echo x\r\n"
                      "for %%a (1) do echo x\r\n"}},
       "f",
       {"FOR cannot be nested", "Syntax error", "Syntax error"}},
      {"CALL returns; a batch file named without CALL takes the caller's place",
       {{"ZEF/A.BAT", "@echo off\r\necho a1\r\ncall b one\r\necho a2\r\nb two\r\necho never\r\n"},
        {"ZEF/B.BAT", "echo b %1\r\n"}},
       "a",
       {"a1", "b one", "a2", "b two"}},
      {"a batch file that calls itself ends at the limit",
       {{"ZEF/SELF.BAT", "@echo off\r\ncall self\r\n"}},
       "self",
       {"Insufficient memory"}},
      {"a batch file that goes away says so",
       {{"ZEF/GONE.BAT", "@echo off\r\ndel gone.bat\r\necho after\r\n"}},
       "gone",
       {"Batch file missing"}},
      {"a line is cut at 127 characters and Ctrl+Z ends the file",
       {{"ZEF/L.BAT", "@echo off\r\necho " + std::string(300, 'x') + "\r\necho ok\x1a\r\necho hidden\r\n"}},
       "l",
       {std::string(80, 'x'), std::string(127 - 5 - 80, 'x'), "ok"}},
      {"a binary file's bytes run as a line, and its end without a line end is read",
       {{"ZEF/BIN.BAT", std::string("@echo off\r\n\x01\x02\xff\r\necho end", 24)}},
       "bin",
       {"Bad command or file name", "end"}},
  };
  for (const auto& c : cases) {
    Write(c.files);
    EXPECT_EQ(Run(c.line), c.shown) << c.what;
    // However the batch file ended, by its last line, a missing label, the nesting limit or its
    // own deletion, no frame may still be current once Shell is back.
    EXPECT_EQ(M().dos.interpreter().batch, nullptr) << c.what;
    EXPECT_TRUE(M().dos.interpreter().echo) << c.what;  // the prompt's ECHO is back
    // Cases reuse names such as F.BAT and I.BAT, and a leftover file could be run or matched by a
    // later case. GONE.BAT has deleted itself by now, which is fine: fs::remove returns false for
    // a missing file and does not throw.
    for (const File& file : c.files) fs::remove(tm.disk / file.path);
  }
}

// The redirection is carried out with the inner command, not with the whole IF or FOR line. With
// >> each turn of the loop therefore opens the file again and adds its own line.
TEST_F(BatchTest, RedirectionsAfterIfAndForBelongToTheirCommand) {
  Write({{"ZEF/R.BAT",
          "@echo off\r\nif exist r.bat echo yes > out.txt\r\nfor %%w in (a b) do echo %%w>> out.txt\r\n"}});
  EXPECT_EQ(Run("r"), Lines{});
  // The blank before > is part of what ECHO writes, hence "yes " with a space; %%w>> has none, so
  // "a" and "b" end directly at the line end.
  EXPECT_EQ(tm.ReadFile("ZEF/out.txt"), "yes \r\na\r\nb\r\n");
}

// BOTH exists as a program and as a batch file, and HERE in two directories, so each line's output
// tells which of the two candidates was run.
TEST_F(BatchTest, NamesAreFoundInDosOrderComBeforeExeBeforeBat) {
  Returning("ZEF/BOTH.EXE", 0);
  Write({{"ZEF/BOTH.BAT", "@echo bat\r\n"}, {"BIN/ONPATH.BAT", "@echo on the path\r\n"},
         {"ZEF/HERE.BAT", "@echo here\r\n"}, {"BIN/HERE.BAT", "@echo there\r\n"}});
  M().dos.SetEnviron("PATH", "C:\\BIN");
  EXPECT_EQ(Run("both"), Lines{});  // the program, which writes nothing
  // An extension that is typed settles the choice, and the EXE no longer comes first.
  EXPECT_EQ(Run("both.bat"), Lines{"bat"});
  EXPECT_EQ(Run("onpath"), Lines{"on the path"});
  // The current directory is searched before PATH, so the copy in BIN is reached only by its full
  // path, as in the next line.
  EXPECT_EQ(Run("here"), Lines{"here"});
  EXPECT_EQ(Run("\\bin\\here"), Lines{"there"});
}

// IF ERRORLEVEL n holds when the last status is n or more. After a status of 3, the test for 4
// fails, those for 3, 003 and 1 hold, and NOT 3 fails, so "below" must not appear. ECHO in between
// leaves the status alone; only ret0 brings it down to 0.
TEST_F(BatchTest, ErrorlevelIsWhatTheLastProgramReturned) {
  Returning("ZEF/RET3.EXE", 3);
  Returning("ZEF/RET0.EXE", 0);
  Write({{"ZEF/E.BAT", "@echo off\r\nret3\r\nif errorlevel 4 echo four\r\nif errorlevel 3 echo three\r\n"
                       "if errorlevel 003 echo leading zeros\r\nif not errorlevel 3 echo below\r\n"
                       "echo internal commands leave it\r\nif errorlevel 1 echo still\r\n"
                       "ret0\r\nif not errorlevel 1 echo zero\r\n"}});
  EXPECT_EQ(Run("e"), (Lines{"three", "leading zeros", "internal commands leave it", "still", "zero"}));
}

// The line "echo off" has no @ and is itself still shown, since echo is on when it is read. The
// prompt before exit shows that the setting ended with the batch file.
TEST_F(BatchTest, TheBatchFileRunsAtThePromptAndItsEchoIsItsOwn) {
  Write({{"ZEF/T.BAT", "echo off\r\necho quiet\r\n"}});
  Session({{"", "t\rexit\r"}});
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>t", "", "C:\\ZEF>echo off", "quiet", "", "C:\\ZEF>exit"}));
}

TEST_F(BatchTest, PauseWaitsAndCtrlCAsksToEndTheBatchFile) {
  Write({{"ZEF/P.BAT", "@echo off\r\necho one\r\npause\r\necho two\r\npause\r\necho three\r\n"}});
  // The third step names the "two" above the message, so it can only mean the second PAUSE. At the
  // question q is neither accepted nor shown; n is, and the file goes on after the interrupted
  // PAUSE without waiting again.
  Session({{"", "p\r"}, {"Press any key", "x"}, {"two\nPress any key", "\x03"}, {"(Y/N)?", "qn"}, {"three", "exit\r"}});
  EXPECT_EQ(ScreenLines(),
            (Lines{"C:\\ZEF>p", "one", "Press any key to continue . . .", "two", "Press any key to continue . . .^C",
                   "Terminate batch job (Y/N)?n", "three", "", "C:\\ZEF>exit"}));
  // This time y ends the file at its first PAUSE, so neither "two" nor "three" is printed.
  Session({{"", "p\r"}, {"Press any key", "\x03"}, {"(Y/N)?", "y"}, {"C:\\ZEF>", "exit\r"}});
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>p", "one", "Press any key to continue . . .^C",
                                  "Terminate batch job (Y/N)?y", "", "C:\\ZEF>exit"}));
}

// LOOP.BAT has no way out but Ctrl+C, and one Y must end both it and the file that called it.
TEST_F(BatchTest, CtrlCGetsOutOfALoopAndOfEveryCallingFile) {
  Write({{"ZEF/OUTER.BAT", "@echo off\r\ncall loop\r\necho after the call\r\n"},
         {"ZEF/LOOP.BAT", "@echo off\r\n:top\r\necho looping\r\ngoto top\r\n"}});
  Session({{"", "outer\r"}, {"looping", "\x03"}, {"(Y/N)?", "Y"}, {"C:\\ZEF>", "exit\r"}});
  const Lines shown = ScreenLines();
  // How often the loop prints before the key arrives varies, so the screen is checked from its
  // end. This guards the index three from the end.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[shown.size() - 3], "Terminate batch job (Y/N)?Y");
  EXPECT_EQ(shown.back(), "C:\\ZEF>exit");
  EXPECT_EQ(test::ScreenText().find("after the call"), std::string::npos);
  EXPECT_EQ(M().dos.interpreter().batch, nullptr);
}

TEST_F(BatchTest, ForAtThePromptTakesOnePercent) {
  Write({{"ZEF/A.TXT", "alpha"}, {"ZEF/B.TXT", "bravo"}});
  // With echo on, FOR would show the prompt and each command it runs between the two texts. The
  // files have no line ends, so their contents join into one row.
  M().dos.interpreter().echo = false;
  EXPECT_EQ(Run("for %f in (*.txt) do type %f"), (Lines{"alphabravo"}));
  M().dos.interpreter().echo = true;
}

TEST(BatchExpandTest, ParametersPastTheShiftAndBeyondTheLast) {
  BatchFrame frame;
  frame.params = {"NAME", "a", "b"};
  // A parameter %n stands for params[n + shift]. With a shift of 2, %0 is params[2], "b", while %1
  // and %9 lie past the last entry and give nothing; %% becomes a plain percent sign, and the 1
  // after it stays text.
  frame.shift = 2;
  EXPECT_EQ(ExpandBatchLine("%0|%1|%9|%%1", frame), "b|||%1");
  frame.shift = 3;
  // Now even %0 is past the end, and the lone % left behind it is dropped as well.
  EXPECT_EQ(ExpandBatchLine("%0%", frame), "");
}

}  // namespace
}  // namespace zef
