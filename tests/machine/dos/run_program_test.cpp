// Programs run from the command interpreter: host executables of the drive as host processes,
// real DOS programs through the DOS emulator, found as DOS finds them.
#include <signal.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/dos/withheld_variables.h"
#include "machine/typist.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;
using test::KeySteps;
using test::ScreenLines;
using test::ScreenText;
using test::TypeSteps;
using Lines = std::vector<std::string>;

// Each test puts small programs on the test's drive, starts them by a command line and compares
// what reaches the screen or a file. The programs are real processes of the host, so the scripts
// need its /bin/sh, while DOS programs meet either a refusal or a script posing as the emulator.
// The current folder, the interpreter's variables and its at_prompt flag carry over from one line
// to the next within a test.
class RunProgramTest : public test::MachineTest {
 protected:
  RunProgramTest() {
    fs::create_directories(tm.disk / "ZEF");
    M().dos.ChDir("\\zef");
    // Away from the prompt a refusal waits for a key or a click, which most tests here never give.
    M().dos.interpreter().at_prompt = true;  // as typed at the prompt, unless a test says not
  }
  // A shell script with its run bit, in the drive.
  void Script(std::string_view relative, std::string_view body) const {
    // The first line and the run bit are both needed: a file with the bit but without "#!" is
    // answered with "Cannot execute", as the test of junk.sh shows.
    tm.WriteFile(relative, "#!/bin/sh\n" + std::string(body));
    fs::permissions(tm.disk / relative, fs::perms::owner_exec, fs::perm_options::add);
  }
  void Run(std::string_view line) {
    M().screen.Clear();
    M().dos.Shell(line);
  }
};

TEST_F(RunProgramTest, OutputOfAHostProgramShowsOnTheScreen) {
  // The program writes UTF-8 and the screen holds code page 437: é becomes 82 hex, the full block
  // DB, and the snowman, which the code page lacks, a question mark. In "over\rX\ttab" the X lands
  // on the o, and the tab's blanks wipe out "ver". The last text shows although no line end
  // follows it.
  Script("ZEF/show.exe",
         "echo 'first line'\n"
         "printf 'crlf\\r\\nover\\rX\\ttab\\n'\n"  // a tab writes blanks up to its stop
         "printf 'caf\\303\\251 \\342\\226\\210 \\342\\230\\203\\n'\n"
         "printf 'no end'\n");
  Run("SHOW.EXE");
  EXPECT_EQ(ScreenLines(), (Lines{"first line", "crlf", "X       tab", "caf\x82 \xdb ?", "no end"}));
}

TEST_F(RunProgramTest, ArgumentsEnvironmentAndDirectory) {
  // printf uses its format again for each argument, so the bars show where one ends and the next
  // begins. The count is 3: the quoted pair stays one argument, and two blanks part arguments just
  // as one does.
  Script("BIN/args.sh",
         "printf '%s|' \"$#\" \"$@\"; echo\n"
         "echo \"$BLASTER ${ZEF_TEST_HOST_ONLY:-unset} ${HOME:+home}\"\n"
         "pwd\n");
  // A variable set at the prompt reaches the program, and so does the host's HOME. One that only
  // the host's process has, set on the next line, does not: the script prints "unset" for it.
  M().dos.SetEnviron("BLASTER", "A220 I5 D1 T3");
  ::setenv("ZEF_TEST_HOST_ONLY", "leaked", 1);
  Run("..\\bin\\args.sh one \"two three\"  /x");
  ::unsetenv("ZEF_TEST_HOST_ONLY");
  const Lines shown = ScreenLines();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "3|one|two three|/x|");
  EXPECT_EQ(shown[1], std::string("A220 I5 D1 T3 unset") + (std::getenv("HOME") ? " home" : ""));
  EXPECT_EQ(fs::path(shown[2]), fs::canonical(tm.disk / "ZEF"));  // the current directory
}

TEST_F(RunProgramTest, NoVariableOfThePromptReachesTheHostsLoaderOrShell) {
  Script("ZEF/env.sh", "env | sort\n");
  // The names are ones the host's loader or shell acts on, and PATH and HOME, whose DOS values
  // would mean nothing to a host program. ZEFVAR is the opposite case, a plain variable that has
  // to get through.
  for (const char* line : {"set LD_PRELOAD=/tmp/evil.so", "set ld_library_path=/tmp", "set LD_AUDIT=/tmp/a.so",
                           "set BASH_ENV=/tmp/rc", "set ENV=/tmp/rc", "set SHELLOPTS=xtrace", "set PS4=$(id)",
                           "set IFS=x", "set PATH=C:\\EVIL", "set HOME=C:\\", "set BASH_FUNC_ls%%=() { id; }",
                           "set ZEFVAR=kept"}) {
    M().dos.Shell(line);
  }
  Run("env.sh");
  const std::string shown = ScreenText();
  // The line end before ENV keeps other names that end in ENV from matching. EVIL looks for the
  // value given to PATH, since a PATH of the host's own is expected.
  for (const char* name : {"LD_", "BASH_ENV=", "\nENV=", "SHELLOPTS=", "PS4=", "IFS=", "BASH_FUNC", "EVIL"}) {
    EXPECT_EQ(shown.find(name), std::string::npos) << name;
  }
  // Finding these two shows that the prompt's variables do arrive, so the absences above do not
  // come from an empty listing.
  EXPECT_NE(shown.find("ZEFVAR=kept"), std::string::npos);
  EXPECT_NE(shown.find("COMSPEC=C:\\COMMAND.COM"), std::string::npos);
  if (const char* path = std::getenv("PATH")) {
    // Only the start of the host's PATH is compared, short enough to stand on one row together
    // with its name.
    EXPECT_NE(shown.find(std::string("PATH=") + std::string(path).substr(0, 40)), std::string::npos);
  }
}

// The variables glibc drops for set-user-ID programs and the interpreters' start-up hooks never
// reach a host program, whatever their case at the prompt; names that merely resemble them do.
TEST_F(RunProgramTest, TheLibrarysAndTheInterpretersHooksNeverReachAHostProgram) {
  // The filter leaves only the variables this test sets, known by their values, so the host's own
  // do not fill the screen.
  Script("ZEF/env.sh", "env | grep -e =zef- -e =withheld\n");
  const struct {
    const char* name;
    bool passed;
  } cases[] = {
      {"GLIBC_TUNABLES", false}, {"LOCPATH", false},      {"LD_BIND_NOW", false},     {"MALLOC_CHECK_", false},
      {"MALLOC_TRACE", false},   {"GCONV_PATH", false},   {"HOSTALIASES", false},     {"NLSPATH", false},
      {"RESOLV_HOST_CONF", false}, {"RES_OPTIONS", false}, {"LOCALDOMAIN", false},    {"TMPDIR", false},
      {"TZDIR", false},          {"GETCONF_DIR", false},  {"NIS_PATH", false},        {"PYTHONPATH", false},
      {"PYTHONSTARTUP", false},  {"PYTHONHOME", false},   {"PYTHONWARNINGS", false},  {"PERL5OPT", false},
      {"PERL5LIB", false},       {"PERLLIB", false},      {"RUBYOPT", false},         {"RUBYLIB", false},
      {"NODE_OPTIONS", false},   {"NODE_PATH", false},    {"JAVA_TOOL_OPTIONS", false}, {"LUA_INIT", false},
      {"ZDOTDIR", false},        {"node_options", false}, {"TZ", true},               {"LANG", true},
      {"NODE", true},            {"PYTHO", true},         {"XLD_PRELOAD", true},      {"TMPDIRS", true},
  };
  // The value repeats the name as it was typed, so a match belongs to this very entry.
  // node_options is looked for as NODE_OPTIONS=zef-node_options, because the prompt keeps names in
  // upper case but leaves values alone.
  for (const auto& c : cases) M().dos.Shell(std::string("set ") + c.name + "=zef-" + c.name);
  Run("env.sh");
  const std::string shown = ScreenText();
  for (const auto& c : cases) {
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(shown.find(upper + "=zef-" + c.name) != std::string::npos, c.passed) << c.name;
  }
  // The whole list, each entry as set at the prompt.
  for (const WithheldVariable& v : WithheldVariables()) {
    // A prefix entry covers every name that begins with it, so an ending is added to make a name
    // that only a match by prefix can catch.
    const std::string name = std::string(v.name) + (v.prefix ? "ZEF" : "");
    M().dos.Shell("set " + name + "=withheld");
    Run("env.sh");
    EXPECT_EQ(ScreenText().find(name + "=withheld"), std::string::npos) << name;
    // SET with nothing after the equals sign removes the variable, so each round starts without
    // the last one's.
    M().dos.Shell("set " + name + "=");
  }
}

TEST_F(RunProgramTest, ProgramsAreFoundAsDosFindsThem) {
  Script("ZEF/tool.exe", "echo tool.exe\n");
  Script("ZEF/tool", "echo tool\n");
  Script("ZEF/plain", "echo plain\n");
  Script("BIN/onpath.sh", "echo onpath.sh\n");
  Script("BIN/Mixed.Sh", "echo Mixed.Sh\n");
  Script("BIN/longtool.sh", "echo longtool.sh\n");
  tm.WriteFile("ZEF/notes.txt", "echo notes\n");
  // A folder can carry a program's name; it must not be taken for one.
  fs::create_directories(tm.disk / "ZEF/folder.exe");
  // The folder that does not exist and the drive that is not mapped come first, so the search has
  // to pass over both to reach \BIN.
  M().dos.SetEnviron("PATH", "C:\\NOSUCH;Q:\\;C:\\BIN");
  // Each script prints its own name, which tells which file was picked. "tool" finds tool.exe
  // before the file without an extension, while "plain" has only the latter. The extension .sh is
  // never added, so "onpath" fails. A drive in the name, as in "c:onpath.sh", keeps the PATH out
  // of the search, and in "TOOL/x" the name ends at the slash.
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"tool", "tool.exe\n"},
      {"tool.", "tool\n"},  // an empty extension is none
      {"TOOL/x", "tool.exe\n"},
      {"plain", "plain\n"},
      {"onpath.sh", "onpath.sh\n"},
      {"onpath", "Bad command or file name\n"},
      {"\\bin\\onpath.sh", "onpath.sh\n"},
      {"MIXED.SH", "Mixed.Sh\n"},               // on the PATH in a case of the host's own
      {"longtoolname.sh", "longtool.sh\n"},  // cut to 8.3 as DOS cuts a typed name
      {"c:onpath.sh", "Bad command or file name\n"},
      {"notes.txt", "Bad command or file name\n"},
      {"folder.exe", "Bad command or file name\n"},
      {"nosuch\\tool.exe", "Bad command or file name\n"},
      {"t*.exe", "Bad command or file name\n"},
  };
  for (const auto& c : cases) {
    Run(c.line);
    EXPECT_EQ(ScreenText(), c.shown) << c.line;
  }
}

TEST_F(RunProgramTest, TheKeyboardIsTheProgramsInput) {
  Script("ZEF/reader.sh", "echo 'Name?'\nread name\necho \"Hello, $name!\"\n");
  M().screen.Clear();
  // The backspace is worked out before the program gets its line, so "Wox", backspace, "rld"
  // arrives as "World". The last step waits for the prompt after the greeting, so that exit goes
  // to the interpreter and not to the program.
  TypeSteps(tm.host, {{"", "reader\r"}, {"", "reader.sh\r"}, {"Name?", "Wox\brld\r"},
                      {"Hello, World!\n\nC:\\ZEF>", "exit\r"}});
  M().dos.Shell("");
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>reader", "Bad command or file name", "",
                                  "C:\\ZEF>reader.sh", "Name?", "World", "Hello, World!", "",
                                  "C:\\ZEF>exit"}));
}

TEST_F(RunProgramTest, KeysTypedAheadOfTheProgramsEndGoToThePrompt) {
  // The script never reads its input, and the sleep keeps it running while "ver" is typed. Those
  // keys must not be lost: the third step goes on only when they stand after the next prompt.
  Script("ZEF/slow.sh", "echo started\nsleep 0.3\n");
  M().screen.Clear();
  TypeSteps(tm.host, {{"", "slow.sh\r"}, {"started", "ver"}, {"C:\\ZEF>ver", "\rexit\r"}});
  M().dos.Shell("");
  EXPECT_EQ(ScreenLines(), (Lines{"C:\\ZEF>slow.sh", "started", "", "C:\\ZEF>ver", "",
                                  "DOS Version 5.00", "", "C:\\ZEF>exit"}));
}

TEST_F(RunProgramTest, CtrlZEndsTheInputAndCtrlCInterrupts) {
  Script("ZEF/copier.sh", "cat\necho ' end'\n");
  // The d is typed only after cat has given back the first line. Ctrl+Z then hands over "d"
  // without a line end and closes the input. The script itself goes on, so its " end" lands on the
  // same row.
  TypeSteps(tm.host, {{"", "abc\r"}, {"abc\nabc\n", "d\x1a"}});
  Run("copier.sh");
  EXPECT_EQ(ScreenLines(), (Lines{"abc", "abc", "d^Z", "d end"}));

  // Nothing in this script ends the loop, so that Run returns at all is the work of Ctrl+C.
  Script("ZEF/forever.sh", "echo ready\nwhile :; do sleep 1; done\n");
  TypeSteps(tm.host, {{"ready", "\x03"}});
  Run("forever.sh");
  EXPECT_EQ(ScreenLines(), (Lines{"ready", "^C"}));
}

TEST_F(RunProgramTest, RedirectionAndPipesReachThePrograms) {
  Script("ZEF/both.sh", "echo 'to output'\necho 'to errors' >&2\n");
  Script("ZEF/mark.sh", "while read -r line; do echo \"<$line>\"; done\n");
  tm.WriteFile("ZEF/data.txt", "a\nb\n");
  // Only the standard output goes where the line sends it; what a program writes as errors still
  // comes to the screen.
  Run("both.sh > out.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/out.txt"), "to output\n");
  EXPECT_EQ(ScreenText(), "to errors\n");
  Run("mark.sh < data.txt");
  EXPECT_EQ(ScreenText(), "<a>\n<b>\n");
  Run("type data.txt | mark.sh > marked.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/marked.txt"), "<a>\n<b>\n");
  EXPECT_EQ(ScreenText(), "");
  // The errors come first because the pipe is a file: both.sh has ended before mark.sh starts to
  // read.
  Run("both.sh | mark.sh");
  EXPECT_EQ(ScreenText(), "to errors\n<to output>\n");
}

// The host's PATH set to one folder for a while, with a fake emulator in it.
class HostPath {
 public:
  // getenv gives null for a variable that is not set, and a string cannot be made from null, so an
  // empty one takes its place.
  explicit HostPath(const fs::path& folder) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    fs::create_directories(folder);
    ::setenv("PATH", folder.c_str(), 1);
  }
  ~HostPath() { ::setenv("PATH", saved_.c_str(), 1); }
  // A copy would put the PATH back a second time, perhaps while another folder is meant to be in
  // force.
  HostPath(const HostPath&) = delete;
  HostPath& operator=(const HostPath&) = delete;

 private:
  std::string saved_;
};

TEST_F(RunProgramTest, DosProgramsGoToTheDosEmulator) {
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  tm.WriteFile("ZEF/game.exe", std::string("MZ\x90\0\x03", 5));
  tm.WriteFile("ZEF/tiny.com", "\xb4\x4c\xcd\x21");
  tm.WriteFile("ZEF/noexec.exe", "no signature, no run bit");
  // The host's run bit does not make a DOS program a host one.
  tm.WriteFile("ZEF/signed", "MZ#!/bin/sh\necho ran\n");
  fs::permissions(tm.disk / "ZEF/signed", fs::perms::owner_exec, fs::perm_options::add);
  // The folder stays empty, so a dosbox installed on the host cannot be found and change the
  // outcome.
  const fs::path host_bin = tm.disk.string() + "-hostbin";
  {
    // No emulator set, and no dosbox installed: the message says what to do.
    const HostPath no_dosbox(host_bin);
    const std::string refused =
        "Cannot run DOS programs here: no DOS emulator is installed.\n"
        "Install dosbox (apt install dosbox), or set one with --dos-emulator.\n";
    // The answer is the same by two ways: the extensions .exe and .com are enough, even without a
    // signature or a run bit, and "signed", which has no extension, is known by its first two
    // bytes, MZ.
    for (const char* name : {"game.exe", "game", "tiny", "noexec.exe", "signed"}) {
      Run(name);
      EXPECT_EQ(ScreenText(), refused) << name;
    }
  }
  // The PATH is the host's own again here. An emulator that is set but missing gets a message with
  // its name, not the advice to install one.
  M().dos.SetDosEmulator({"zef-none"});
  Run("game");
  EXPECT_EQ(ScreenText(), "Cannot run DOS programs here: the DOS emulator zef-none was not found.\n");
  fs::remove_all(host_bin);
}

// What a fake emulator was given: its arguments one a line, then what it read through the
// drives handed to it as descriptors 3 and 4.
TEST_F(RunProgramTest, TheEmulatorGetsEveryDriveTheCurrentFolderTheProgramAndItsArguments) {
  tm.WriteFile("ZEF/tiny.com", "\xb4\x4c\xcd\x21");
  const fs::path second = tm.disk.string() + "-d", host_bin = tm.disk.string() + "-hostbin";
  fs::create_directories(second / "WORK");
  std::ofstream(second / "in.txt") << "on d";
  M().dos.MapDrive('D', second);
  // This changes the directory of D alone; C stays the current drive, which is why the commands
  // expected below end with "C:".
  M().dos.ChDir("D:\\work");
  fs::create_directories(host_bin);
  const fs::path log = host_bin / "log.txt";
  {
    // The script logs each argument in brackets, then reads a file from each drive through the
    // descriptors, which works only if they are open in the child. cat has its full path because
    // the PATH then holds nothing but this folder. The block closes the file before it is run, as
    // Linux refuses to execute a file that is open for writing.
    std::ofstream(host_bin / "dosbox") << "#!/bin/sh\nfor a; do echo \"[$a]\"; done > '" << log.string()
                                       << "'\n/bin/cat /proc/self/fd/3/ZEF/tiny.com /proc/self/fd/4/in.txt >> '"
                                       << log.string() << "'\n";
  }
  fs::permissions(host_bin / "dosbox", fs::perms::owner_all);
  struct Case {
    const char* name;
    bool at_prompt;
    std::vector<std::string> emulator;
    const char* line;
    std::string given;
  };
  // The drives are mounted in order, each followed by a change to its own current folder, and the
  // current drive is chosen last.
  const std::string drives = "[-c]\n[mount c /proc/self/fd/3]\n[-c]\n[cd C:\\ZEF]\n"
                             "[-c]\n[mount d /proc/self/fd/4]\n[-c]\n[cd D:\\WORK]\n[-c]\n[C:]\n";
  const std::string handed = "\xb4\x4c\xcd\x21on d";
  // The program goes by its full DOS path even when typed as "tiny", and its arguments follow as
  // typed, with the double blank and the quotes kept. Only at the prompt does a pause come before
  // exit. The words of the setting are passed as they are, so "two words" stays a single argument.
  const Case cases[] = {
      {"none set: dosbox from the PATH, at the prompt with a pause", true, {}, "tiny a  \"b c\"",
       drives + "[-c]\n[C:\\ZEF\\TINY.COM a  \"b c\"]\n[-c]\n[pause]\n[-c]\n[exit]\n" + handed},
      {"from the Run dialog: no pause", false, {}, "tiny.com",
       drives + "[-c]\n[C:\\ZEF\\TINY.COM]\n[-c]\n[exit]\n" + handed},
      {"the setting's words first", false, {(host_bin / "dosbox").string(), "-exit", "two words"}, "tiny /x",
       "[-exit]\n[two words]\n" + drives + "[-c]\n[C:\\ZEF\\TINY.COM /x]\n[-c]\n[exit]\n" + handed},
  };
  for (const Case& c : cases) {
    const HostPath path(host_bin);
    // With the old log gone, a round in which the emulator does not start reads nothing, not the
    // answer of the round before.
    fs::remove(log);
    M().dos.interpreter().at_prompt = c.at_prompt;
    M().dos.SetDosEmulator(c.emulator);
    Run(c.line);
    EXPECT_EQ(ScreenText(), "") << c.name;
    std::ifstream given(log, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(given), {}), c.given) << c.name;
  }
  fs::remove_all(host_bin);
  fs::remove_all(second);
}

// Away from the prompt the screen goes when the command ends: a refusal waits for a key or a
// click first, and that key or click goes no further.
TEST_F(RunProgramTest, ARefusalFromTheRunDialogStaysUntilAKeyOrAClick) {
  tm.WriteFile("ZEF/tiny.com", "\xb4\x4c\xcd\x21");
  M().dos.SetDosEmulator({"zef-none"});
  M().dos.interpreter().at_prompt = false;
  const std::string refused = "Cannot run DOS programs here: the DOS emulator zef-none was not found.";
  struct Case {
    const char* name;
    std::function<void()> answer;
    int polls_after;  // until the answer is over: a click's release
  };
  const Case cases[] = {
      {"a key", [] { M().keyboard.Push('x', 0); }, 1},
      {"a click", [] { M().mouse.SetButton(0, true); }, 5},
      {"a right click", [] { M().mouse.SetButton(1, true); }, 5},
  };
  for (const Case& c : cases) {
    M().screen.Clear();
    int polls = 0, answered_at = -1;
    // The feeder runs once for each poll of the host. At the 50th the refusal must still be
    // showing, and then the answer is given; a wait that never ends is cut off after 20000 polls
    // by HostQuit.
    tm.host.SetFeeder([&](uint64_t) {
      ++polls;
      if (polls > 20000) throw HostQuit{};
      if (answered_at < 0 && polls == 50 && ScreenText().find(refused) != std::string::npos) {
        c.answer();
        answered_at = polls;
      }
      // The button goes up five polls after the click. The wait lasts until then, so a click ends
      // it at poll 55, whereas a key ends it at poll 51.
      if (answered_at > 0 && polls == answered_at + 5) {
        M().mouse.SetButton(0, false);
        M().mouse.SetButton(1, false);
      }
    });
    M().dos.Shell("tiny.com");
    EXPECT_EQ(answered_at, 50) << c.name;  // it was still waiting then
    EXPECT_EQ(polls, answered_at + c.polls_after) << c.name;  // and no longer
    // The key is taken out of the buffer and no button stays down, so whatever runs next sees
    // neither.
    EXPECT_TRUE(M().keyboard.empty()) << c.name;
    EXPECT_EQ(M().mouse.buttons(), 0) << c.name;
  }
  // The feeder refers to variables of the loop that no longer exist, so it has to be taken away
  // before the host polls again.
  tm.host.SetFeeder({});
}

TEST_F(RunProgramTest, AFileThatIsNoProgramIsNeverHandedToAShell) {
  // The file has a run bit but neither "#!" nor a signature. Functions such as execvp hand a file
  // like that to /bin/sh, which would make ran.txt; its absence shows that this did not happen.
  tm.WriteFile("ZEF/junk.sh", "echo ran > ran.txt\n");
  fs::permissions(tm.disk / "ZEF/junk.sh", fs::perms::owner_exec, fs::perm_options::add);
  Run("junk.sh");
  EXPECT_EQ(ScreenText(), "Cannot execute C:\\ZEF\\JUNK.SH\n");
  EXPECT_FALSE(tm.Exists("ZEF/ran.txt"));
}

TEST_F(RunProgramTest, AProgramStillRunningWhenTheHostQuitsIsKilled) {
  // exec keeps the process number, so the number in the file is that of the sleep itself. It is
  // written before "ready", the word the feeder waits for, so the file is complete when HostQuit
  // is thrown.
  Script("ZEF/sleeper.sh", "echo $$ > pid.txt\necho ready\nexec sleep 30\n");
  tm.host.SetFeeder([](uint64_t) {
    if (ScreenText().find("ready") != std::string::npos) throw HostQuit{};
  });
  EXPECT_THROW(Run("sleeper.sh"), HostQuit);
  const pid_t pid = std::stoi(tm.ReadFile("ZEF/pid.txt"));
  // Signal 0 only asks whether the process exists. ESRCH means that it was not just killed but
  // also waited for, since a dead process nobody has waited for would still be found.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace zef
