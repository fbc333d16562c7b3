// Pipes through a file on the drive, MORE's screens, and the files a pipe leaves: none.
#include <gtest/gtest.h>

#include <algorithm>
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
using Lines = std::vector<std::string>;

// Run waits for this text before it types, and ShowsAScreenAtATime expects it back as a row of its
// own, since the pause stays on the screen above the text that follows it.
constexpr const char* kMore = "-- More --";

// Lines "L1" to "Ln", CR LF after each; `long_line` (counted from 1) is 100 characters instead,
// two rows of the screen.
std::string Numbered(int count, int long_line = 0) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = "L" + std::to_string(i);
    // The resize pads the number out: "L10" gets 97 x's, so on 80 columns it fills one row and 20
    // characters of the next.
    if (i == long_line) line.resize(100, 'x');
    text += line + "\r\n";
  }
  return text;
}

// Both cases of the letters count, because a listing shows the name in upper case while Leftovers
// reads it as the host spells it. An extension or a ninth character rules a name out.
bool IsPipeName(const std::string& name) {
  return name.size() == 8 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
         });
}

class MoreTest : public test::MachineTest {
 protected:
  MoreTest() {
    tm.WriteFile("ZEF/a.txt", "alpha\r\nbravo\r\n");
    fs::create_directory(tm.disk / "TMP");
    M().dos.ChDir("\\zef");
  }
  // Every file a pipe could have left anywhere on the drive, hidden ones included.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(tm.disk)) {
      const std::string name = e.path().filename().string();
      if (IsPipeName(name) || name.starts_with(".zef-")) left.push_back(name);
    }
    return left;
  }
  // Runs the line with these keys typed at "-- More --", on a cleared screen.
  Lines Run(const std::string& line, const std::string& keys) {
    // All keys go in one step at the first pause, so in "xy" the y is already there for the second
    // one. Without keys there is no step at all. The steps are set before Shell, which returns
    // only when the line has run.
    test::TypeSteps(tm.host, keys.empty() ? std::vector<KeySteps>{} : std::vector<KeySteps>{{kMore, keys}});
    M().screen.Clear();
    M().dos.Shell(line);
    return ScreenLines();
  }
};

TEST_F(MoreTest, PipesGoThroughAFileOnTheDriveThatIsRemovedAfterwards) {
  const struct {
    const char* temp;  // TEMP, or nothing
    const char* line;
    Lines shown;       // 8 hexadecimal digits stand for the pipe's file
    const char* file;  // what dir.txt holds afterwards, if it is made
  } cases[] = {
      {"", "type a.txt | more", {"alpha", "bravo"}, nullptr},
      {"", "more < a.txt", {"alpha", "bravo"}, nullptr},
      {"", "type a.txt | more | more", {"alpha", "bravo"}, nullptr},
      {"", "dir \\ /b | more", {"PIPE", "TMP", "ZEF"}, nullptr},
      {"c:\\tmp", "dir \\tmp\\*.* /b | more", {"PIPE"}, nullptr},
      {"c:\\tmp", "dir \\ /b | more", {"TMP", "ZEF"}, nullptr},
      {"\\nosuch", "dir \\ /b | more", {"PIPE", "TMP", "ZEF"}, nullptr},
      {"", "type a.txt|more>dir.txt", {}, "alpha\r\nbravo\r\n"},
      {"", "type a.txt > dir.txt | more", {}, "alpha\r\nbravo\r\n"},
      {"", "type nosuch.txt | more", {"File not found"}, nullptr},
      {"", "type a.txt | nosuch", {"Bad command or file name"}, nullptr},
      {"", "type a.txt | more < nosuch.txt", {"File not found"}, nullptr},
      {"", "type a.txt | more >", {"Syntax error"}, nullptr},
  };
  for (const auto& c : cases) {
    // One machine serves all the rows, so TEMP is set each time, even to nothing; otherwise a row
    // would inherit the folder of the one before.
    M().dos.SetEnviron("TEMP", c.temp);
    Lines shown = Run(c.line, "");
    // The name differs from run to run, so a row that is nothing but such a name becomes PIPE.
    // Hexadecimal digits sort before TMP, which is why PIPE stands first in the listings. A TEMP
    // that does not exist puts the file in the root.
    for (std::string& line : shown) {
      if (IsPipeName(line)) line = "PIPE";
    }
    EXPECT_EQ(shown, c.shown) << c.line << " with TEMP=" << c.temp;
    if (c.file) {
      EXPECT_EQ(tm.ReadFile("ZEF/dir.txt"), c.file) << c.line;
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << c.line << " with TEMP=" << c.temp;
    // A dir.txt left here would show up for the next row that reads one. Removing a file that is
    // not there is no error.
    fs::remove(tm.disk / "ZEF/dir.txt");
  }
}

TEST_F(MoreTest, ShowsAScreenAtATime) {
  const auto range = [](int from, int to) {
    Lines lines;
    for (int i = from; i <= to; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
  };
  // Rows in a worked case: 24 lines and the pause fill all 25 rows. Going on to the next row
  // scrolls L1 away, and the end of L25 scrolls L2 away, which leaves L3 to L24, the pause and
  // L25.
  const auto with_more = [](Lines before, const Lines& after) {
    before.push_back(kMore);
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  // L10 of Numbered(n, 10) as the screen shows it.
  const auto wrapped = [](Lines lines) {
    const auto at = std::find(lines.begin(), lines.end(), "L10");
    // The text of nine lines is as long as the offset at which L10 begins: 9 times 4, or 36.
    const std::string line = Numbered(10, 10).substr(Numbered(9).size(), 100);
    *at = line.substr(80);
    // The second row is stored before the first is inserted above it, because the insert may leave
    // `at` invalid.
    lines.insert(at, line.substr(0, 80));
    return lines;
  };
  const struct {
    const char* what;
    std::string text;
    std::string keys;  // typed at "-- More --"
    Lines shown;       // the screen at the end
  } cases[] = {
      {"a screen's worth needs no key", Numbered(24), "", range(1, 24)},
      {"one line more waits for a key", Numbered(25), " ", with_more(range(3, 24), {"L25"})},
      {"the next screen is as long", Numbered(48), "x", range(25, 48)},
      {"and waits again", Numbered(49), "xy", with_more(range(27, 48), {"L49"})},
      {"a long line takes two rows", Numbered(25, 10), "\r", with_more(wrapped(range(4, 23)), {"L24", "L25"})},
      {"ctrl+c ends it", Numbered(30), "\x03", with_more(range(2, 24), {})},
      {"text ends at ctrl+z", "L1\r\nL2\x1aL3\r\n", "", {"L1", "L2"}},
  };
  for (const auto& c : cases) {
    tm.WriteFile("ZEF/n.txt", c.text);
    Lines shown = Run("more n.txt", c.keys);
    Lines piped = Run("type n.txt | more", c.keys);
    // The ^C lands on the pause's own row. That row is checked here and then put back to the plain
    // text, so that the comparison below fits this case too.
    if (c.keys == "\x03") {
      ASSERT_FALSE(shown.empty()) << c.what;
      EXPECT_EQ(shown.back(), std::string(kMore) + "^C") << c.what;
      shown.back() = kMore;
      piped.back() = kMore;
    }
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(piped, c.shown) << c.what << ", piped";
  }
}

TEST_F(MoreTest, ArgumentsAndTheKeyboard) {
  const struct {
    const char* line;
    std::string keys;  // typed at once
    Lines shown;
  } cases[] = {
      {"more nosuch.txt", "", {"File not found"}},
      {"more a.txt b.txt", "", {"Too many parameters - b.txt"}},
      {"more /x", "", {"Invalid switch - /X"}},
      {"more", "one\rtwo\x1a\r", {"one", "one", "two^Z", "two"}},
      {"more > dir.txt", "one\r\x1a\r", {"one", "^Z"}},
  };
  for (const auto& c : cases) {
    // No "-- More --" comes up in these cases, so the keys wait for nothing, unlike those of Run.
    test::TypeSteps(tm.host, {{"", c.keys}});
    M().screen.Clear();
    M().dos.Shell(c.line);
    EXPECT_EQ(ScreenLines(), c.shown) << c.line;
  }
  // The last row of the table made this file: the typed line went into it, while the echo and the
  // ^Z stayed on the screen.
  EXPECT_EQ(tm.ReadFile("ZEF/dir.txt"), "one\r\n");
  EXPECT_EQ(Run("more /?", "").at(2), "MORE [drive:][path]filename");
}

}  // namespace
}  // namespace zef
