// The options as the program reads them: the command line after zef.conf's defaults, every fault
// said as the user meets it, and the help and the version answered before anything else.
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// Each test gets a disk folder of its own, which serves both as the folder that drives name and as
// the home of zef.conf.
class OptionsTest : public ::testing::Test {
 protected:
  // The command line read after a zef.conf holding `config`, or after none.
  std::variant<Options, EarlyExit> Read(const std::vector<std::string>& command_line,
                                        const std::optional<std::string>& config = std::nullopt) const {
    // No config means that ReadOptions gets no path at all. An empty string is another case: it
    // writes an empty file and has it read.
    if (!config) return ReadOptions(command_line, std::nullopt);
    tm.WriteFile("zef.conf", *config);
    return ReadOptions(command_line, Config());
  }
  fs::path Config() const { return tm.disk / "zef.conf"; }

  // Declared ahead of dir, which is built from its path; members are initialised in the order they
  // are declared.
  test::TestMachine tm;  // its disk is a folder for the drives and for zef.conf
  const std::string dir = tm.disk.string();
};

// What a read ended in, for a readable failure.
std::string Told(const std::variant<Options, EarlyExit>& read) {
  // A null pointer means the read gave options. Fault and output can be joined because the tests
  // expect only one of them to hold text.
  const auto* early = std::get_if<EarlyExit>(&read);
  return early ? "status " + std::to_string(early->status) + ": " + early->fault + early->out : "options";
}

// A value may follow as the next word or after the first =, so --env=C=x=y gives the variable C
// the value x=y. Drives keep the order given and times become seconds since midnight: 13:05:10 is
// 46800 + 300 + 10 = 47110.
TEST_F(OptionsTest, GoodCommandLines) {
  const struct {
    const char* what;
    // An option that wants a value takes the next word whatever it looks like: after --script,
    // --no-mouse is a file name and the switch stays off.
    std::vector<std::string> command_line;
    // Fields not named in a case keep their defaults, so comparing whole Options also shows that
    // nothing else was switched on.
    Options expected;
  } cases[] = {
      {"nothing asked", {}, {}},
      {"a headless run", {"--headless", "--script", "s.txt"}, {.headless = true, .script = "s.txt"}},
      {"a value after =", {"--headless", "--script=s.txt"}, {.headless = true, .script = "s.txt"}},
      {"drives in their order, letters upper-cased",
       {"--drive", "d=" + dir, "--drive=C=" + dir},
       {.drives = {{'D', tm.disk}, {'C', tm.disk}}}},
      {"the files to write",
       {"--screenshot", "end.png", "--audio-out=a.wav", "--port-log", "ports.txt", "--speech-log", "said.txt"},
       {.screenshot = "end.png", .audio_out = "a.wav", .port_log = "ports.txt", .speech_log = "said.txt"}},
      {"variables, one removed, one whose value holds =",
       {"--env", "A=1", "--env", "B=", "--env=C=x=y"},
       {.env = {{"A", "1"}, {"B", ""}, {"C", "x=y"}}}},
      {"midnight", {"--time", "00:00:00"}, {.time = 0.0}},
      {"the last second of the day", {"--time", "23:59:59"}, {.time = 86399.0}},
      {"the last time given wins", {"--time=10:00:00", "--time", "13:05:10"}, {.time = 47110.0}},
      {"the switches", {"--no-mouse", "--square-pixels", "--keyboard-reach"},
       {.no_mouse = true, .square_pixels = true, .keyboard_reach = true}},
      {"an emulator's words", {"--dos-emulator", "dosbox -exit"}, {.dos_emulator = {"dosbox", "-exit"}}},
      {"an emulator's words split as a shell splits them",
       {"--dos-emulator", R"('/opt/my pc/run' -c "a b" x\ y)"},
       {.dos_emulator = {"/opt/my pc/run", "-c", "a b", "x y"}}},
      {"a value is taken as it stands, dashes or not",
       {"--headless", "--script", "--no-mouse"},
       {.headless = true, .script = "--no-mouse"}},
  };
  for (const auto& c : cases) {
    const auto read = Read(c.command_line);
    const auto* options = std::get_if<Options>(&read);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(options, nullptr) << c.what << ": " << Told(read);
    EXPECT_EQ(*options, c.expected) << c.what;
  }
}

// Reading stops at the first fault, so a bad time followed by --bogus speaks only of the time. A
// switch refuses even an empty value, as in --version=, and each part of a time needs exactly two
// digits within its range.
TEST_F(OptionsTest, EachFaultIsABadUseThatSaysWhatIsWrong) {
  const struct {
    std::vector<std::string> command_line;
    // Compared in full. The value is quoted as it was typed, but a drive whose folder is missing
    // is named by its upper-cased letter: c=/no/such/folder is told of as C.
    std::string fault;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus=1'"},
      {{"disk"}, "unknown option 'disk'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--"}, "unknown option '--'"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--version="}, "--version takes no value"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--drive", "1=" + dir}, "--drive needs L=DIR, not '1=" + dir + "'"},
      {{"--drive", "C"}, "--drive needs L=DIR, not 'C'"},
      {{"--drive", "C="}, "--drive needs L=DIR, not 'C='"},
      {{"--drive", "CD=" + dir}, "--drive needs L=DIR, not 'CD=" + dir + "'"},
      {{"--drive", "c=/no/such/folder"}, "--drive C: no folder /no/such/folder"},
      {{"--drive", "C=" + dir + "/zef.conf"}, "--drive C: no folder " + dir + "/zef.conf"},
      {{"--env", "=x"}, "--env needs NAME=VALUE, not '=x'"},
      {{"--env", "x"}, "--env needs NAME=VALUE, not 'x'"},
      {{"--time", "24:00:00"}, "--time needs HH:MM:SS, not '24:00:00'"},
      {{"--time", "09:60:00"}, "--time needs HH:MM:SS, not '09:60:00'"},
      {{"--time", "09:00:60"}, "--time needs HH:MM:SS, not '09:00:60'"},
      {{"--time", "9:00:00"}, "--time needs HH:MM:SS, not '9:00:00'"},
      {{"--time", "09-00-00"}, "--time needs HH:MM:SS, not '09-00-00'"},
      {{"--time", "09:00:0x"}, "--time needs HH:MM:SS, not '09:00:0x'"},
      {{"--dos-emulator", "dosbox -c 'mount"},
       "--dos-emulator leaves a quote open or ends in a lone backslash: 'dosbox -c 'mount'"},
      {{"--dos-emulator", "dosbox\\"}, "--dos-emulator leaves a quote open or ends in a lone backslash: 'dosbox\\'"},
      {{"--script", "s.txt"}, "--script is for --headless runs"},
      {{"--time", "25:00:00", "--bogus"}, "--time needs HH:MM:SS, not '25:00:00'"},
  };
  tm.WriteFile("zef.conf", "");  // a file where a drive wants a folder
  for (const auto& c : cases) {
    const auto read = Read(c.command_line);
    const auto* early = std::get_if<EarlyExit>(&read);
    ASSERT_NE(early, nullptr) << c.fault;
    EXPECT_EQ(early->status, kBadUse) << c.fault;
    EXPECT_EQ(early->fault, c.fault);
    // A fault leaves the ordinary output empty, so a caller can keep the two apart.
    EXPECT_EQ(early->out, "") << c.fault;
  }
}

TEST_F(OptionsTest, HelpAndVersionAnswerWhateverElseIsGiven) {
  // The expected help comes from the reader itself, so the cases check that the answer is the same
  // and not how it is worded. If this read gave options instead, std::get would throw and end the
  // test.
  const std::string help = std::get<EarlyExit>(ReadOptions({"--help"}, std::nullopt)).out;
  const std::string version = "zef " ZEF_VERSION "\n";
  // Pins the start of the text, as an empty help would otherwise match itself in every case.
  ASSERT_TRUE(help.starts_with("Usage: zef [OPTION]...\n")) << help;
  const struct {
    std::vector<std::string> command_line;
    std::optional<std::string> config;
    std::string out;
  } cases[] = {
      {{"--help"}, std::nullopt, help},
      {{"--version"}, std::nullopt, version},
      {{"--bogus", "--help"}, std::nullopt, help},
      {{"--script", "--version"}, std::nullopt, version},
      {{"--version", "--help"}, std::nullopt, version},
      {{"--help", "--version"}, std::nullopt, help},
      {{"--help"}, "no equals\n", help},
      {{"--version"}, "version = yes\n", version},
  };
  for (const auto& c : cases) {
    const auto read = Read(c.command_line, c.config);
    const auto* early = std::get_if<EarlyExit>(&read);
    ASSERT_NE(early, nullptr) << c.command_line.front();
    EXPECT_EQ(early->status, 0);
    EXPECT_EQ(early->out, c.out);
    EXPECT_EQ(early->fault, "");
  }
}

// For an option with one value the line replaces the file's, while drives and variables add up
// with the file's first: A=1 and B=2 in the file and A=3 on the line give three entries, the
// repeated A included.
TEST_F(OptionsTest, TheConfigFileGivesDefaultsThatTheCommandLineOverrulesOrAddsTo) {
  const struct {
    const char* what;
    // Quotes around a whole value are dropped before it is split into words, so "dosbox -exit" in
    // the file gives two words, not one.
    std::string config;
    // A switch on the line wins over a no in the file. Whether a script is allowed is judged on
    // both together, so headless may stand in the file and the script on the line.
    std::vector<std::string> command_line;
    Options expected;
  } cases[] = {
      {"an empty file", "", {}, {}},
      {"comments and blank lines", "# defaults\n\n  # more\n", {}, {}},
      {"the switches' yes", "headless = yes\nno-mouse = true\nsquare-pixels = 1\nkeyboard-reach = yes\n", {},
       {.headless = true, .no_mouse = true, .square_pixels = true, .keyboard_reach = true}},
      {"the switches' no", "headless = no\nno-mouse = false\nsquare-pixels = 0\n", {}, {}},
      {"a no in the file and the switch on the line", "headless = no\n", {"--headless"}, {.headless = true}},
      {"values", "time = 13:05:10\nscreenshot = end.png\n", {}, {.screenshot = "end.png", .time = 47110.0}},
      {"the line's value wins", "time = 13:05:10\n", {"--time", "09:00:00"}, {.time = 9 * 3600.0}},
      {"the line's emulator wins", "dos-emulator = \"dosbox -exit\"\n", {"--dos-emulator", "other"},
       {.dos_emulator = {"other"}}},
      {"the file's words", "dos-emulator = \"dosbox -exit\"\n", {}, {.dos_emulator = {"dosbox", "-exit"}}},
      {"drives of the file first, the line's after", "drive = C=" + dir + "\n", {"--drive", "D=" + dir},
       {.drives = {{'C', tm.disk}, {'D', tm.disk}}}},
      {"repeated lines add up", "env = A=1\nenv = B=2\n", {"--env", "A=3"},
       {.env = {{"A", "1"}, {"B", "2"}, {"A", "3"}}}},
      {"the file's headless allows the line's script", "headless = yes\n", {"--script", "s.txt"},
       {.headless = true, .script = "s.txt"}},
  };
  for (const auto& c : cases) {
    const auto read = Read(c.command_line, c.config);
    const auto* options = std::get_if<Options>(&read);
    ASSERT_NE(options, nullptr) << c.what << ": " << Told(read);
    EXPECT_EQ(*options, c.expected) << c.what;
  }
  // A path at which there is no file is no fault and gives the plain defaults.
  EXPECT_EQ(std::get<Options>(ReadOptions({}, tm.disk / "none.conf")), Options{}) << "a missing file has no defaults";
}

TEST_F(OptionsTest, AFaultOfTheConfigFileNamesItsLineAndComesFirst) {
  const struct {
    // A key and its value are read as the option they name, which is why bogus = 1 is told of as
    // --bogus=1, without the blanks. Help and version ask for an answer and cannot be defaults,
    // whatever value they are given.
    std::string config;
    std::vector<std::string> command_line;
    // The message starts with the file's full path, which differs from run to run and is therefore
    // added at the comparison.
    std::string fault;  // after the file's name
  } cases[] = {
      {"no-mouse = perhaps\n", {}, ":1: 'no-mouse' is yes or no, not 'perhaps'"},
      {"headless =\n", {}, ":1: 'headless' is yes or no, not ''"},
      {"\nbogus = 1\n", {}, ":2: unknown option '--bogus=1'"},
      {"no equals\n", {}, ":1: expected 'key = value', not 'no equals'"},
      {"time = 25:00:00\n", {}, ":1: --time needs HH:MM:SS, not '25:00:00'"},
      {"version = yes\n", {}, ":1: 'version' is no default"},
      {"# help is asked for on the line\nhelp = no\n", {}, ":2: 'help' is no default"},
      {"\ndos-emulator = dosbox -exit\\\n", {}, ":2: --dos-emulator leaves a quote open or ends in a lone backslash: 'dosbox -exit\\'"},
      {"drive = C\n", {}, ":1: --drive needs L=DIR, not 'C'"},
      {"env = =\n", {}, ":1: --env needs NAME=VALUE, not '='"},
      {"bogus = 2\n", {"--bogus"}, ":1: unknown option '--bogus=2'"},
      {"time = 09:00:00\nbogus = 2\n", {"--help=1"}, ":2: unknown option '--bogus=2'"},
  };
  for (const auto& c : cases) {
    const auto read = Read(c.command_line, c.config);
    const auto* early = std::get_if<EarlyExit>(&read);
    ASSERT_NE(early, nullptr) << c.config;
    EXPECT_EQ(early->status, kBadUse) << c.config;
    EXPECT_EQ(early->fault, Config().string() + c.fault);
  }
  // A good file leaves the faults to the command line.
  const auto read = Read({"--bogus"}, "headless = yes\n");
  // Checked first because std::get throws when the variant holds options.
  ASSERT_TRUE(std::holds_alternative<EarlyExit>(read));
  EXPECT_EQ(std::get<EarlyExit>(read).fault, "unknown option '--bogus'");
  // A folder where the file should be is told of with no line.
  const auto folder = ReadOptions({}, tm.disk);
  // Here the config path is the disk folder itself, so there is no line to name and the fault
  // follows the path directly.
  ASSERT_TRUE(std::holds_alternative<EarlyExit>(folder));
  EXPECT_EQ(std::get<EarlyExit>(folder).fault, dir + ": is a directory");
}

}  // namespace
}  // namespace zef
