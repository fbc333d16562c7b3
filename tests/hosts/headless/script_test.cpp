/*
 * Checks the scripts that drive the headless host in two halves: text parsed into steps, which are
 * compared with steps built by hand, and steps played on a test machine. In play the test takes
 * the shell's part: its reads of the mouse, keyboard and clock move the script on, and a change of
 * input holds for 64 such reads before the next. Once the script has run out, a read throws
 * HostQuit, so several tests loop without an end of their own and count what they saw. A line that
 * cannot be parsed, or a shot that cannot be written, comes as a ScriptError with its line number.
 */
#include "hosts/headless/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "machine/errors.h"
#include "machine/mouse.h"
#include "machine/shown_screen.h"
#include "support/test_machine.h"
#include "util/cp437.h"

namespace zef {
namespace {

using Kind = ScriptStep::Kind;

// Sets what all steps share; the helpers below add the fields their kind uses. Lines count from 1.
ScriptStep Make(Kind kind, int line) {
  ScriptStep step;
  step.kind = kind;
  step.line = line;
  return step;
}
ScriptStep MoveTo(int line, int x, int y) {
  ScriptStep step = Make(Kind::Move, line);
  step.x = x;
  step.y = y;
  return step;
}
// Button 0 is the left one and 1 the right; a script line that names none means the left.
ScriptStep Button(Kind kind, int line, int button) {
  ScriptStep step = Make(kind, line);
  step.button = button;
  return step;
}
// A plain character has scan code 0. A named key such as Enter carries both codes, and an extended
// key such as Up has character 0 and only its scan code.
ScriptStep KeyStep(int line, uint8_t character, uint8_t scan = 0) {
  ScriptStep step = Make(Kind::Key, line);
  step.character = character;
  step.scan = scan;
  return step;
}
ScriptStep WaitStep(int line, uint64_t micros) {
  ScriptStep step = Make(Kind::Wait, line);
  step.micros = micros;
  return step;
}
ScriptStep ShotStep(int line, std::string file) {
  ScriptStep step = Make(Kind::Shot, line);
  step.file = std::move(file);
  return step;
}

// One line may give no step, one or several, hence a list: "click" makes three, and "type" makes
// one for each character.
struct ParseCase {
  std::string text;
  std::vector<ScriptStep> steps;
};

TEST(ScriptParse, EveryLineKind) {
  const std::vector<ParseCase> cases = {
      {"move 0 0", {MoveTo(1, 0, 0)}},
      {"move 639 349", {MoveTo(1, 639, 349)}},
      {"  move\t10   20  ", {MoveTo(1, 10, 20)}},
      {"down", {Button(Kind::Down, 1, 0)}},
      {"down left", {Button(Kind::Down, 1, 0)}},
      {"down right", {Button(Kind::Down, 1, 1)}},
      {"up right", {Button(Kind::Up, 1, 1)}},
      {"click 5 6", {MoveTo(1, 5, 6), Button(Kind::Down, 1, 0), Button(Kind::Up, 1, 0)}},
      {"key a", {KeyStep(1, 'a')}},
      {"key #", {KeyStep(1, '#')}},
      {"key Enter", {KeyStep(1, 13, 0x1C)}},
      {"key enter", {KeyStep(1, 13, 0x1C)}},
      {"key Backspace", {KeyStep(1, 8, 0x0E)}},
      {"key Tab", {KeyStep(1, 9, 0x0F)}},
      {"key Escape", {KeyStep(1, 27, 0x01)}},
      {"key Space", {KeyStep(1, ' ', 0x39)}},
      {"key Up", {KeyStep(1, 0, 0x48)}},
      {"key Down", {KeyStep(1, 0, 0x50)}},
      {"key Left", {KeyStep(1, 0, 0x4B)}},
      {"key Right", {KeyStep(1, 0, 0x4D)}},
      {"key Home", {KeyStep(1, 0, 0x47)}},
      {"key End", {KeyStep(1, 0, 0x4F)}},
      {"key PgUp", {KeyStep(1, 0, 0x49)}},
      {"key PgDn", {KeyStep(1, 0, 0x51)}},
      {"key Insert", {KeyStep(1, 0, 0x52)}},
      {"key Delete", {KeyStep(1, 0, 0x53)}},
      {"key F1", {KeyStep(1, 0, 0x3B)}},
      {"key F5", {KeyStep(1, 0, 0x3F)}},
      {"key F10", {KeyStep(1, 0, 0x44)}},
      {"key F11", {KeyStep(1, 0, 0x85)}},
      {"key F12", {KeyStep(1, 0, 0x86)}},
      {"key \xC3\xA9", {KeyStep(1, 0x82)}},
      {"type ab", {KeyStep(1, 'a'), KeyStep(1, 'b')}},
      {"type  x y", {KeyStep(1, ' '), KeyStep(1, 'x'), KeyStep(1, ' '), KeyStep(1, 'y')}},
      {"type ", {}},
      {"type a#b", {KeyStep(1, 'a'), KeyStep(1, '#'), KeyStep(1, 'b')}},
      {"wait 2", {WaitStep(1, 2000000)}},
      {"wait 0.5", {WaitStep(1, 500000)}},
      {"wait .25", {WaitStep(1, 250000)}},
      {"wait 1.0000005", {WaitStep(1, 1000001)}},
      {"wait 0", {WaitStep(1, 0)}},
      {"shot a.png", {ShotStep(1, "a.png")}},
      {"shot dir/screen.txt", {ShotStep(1, "dir/screen.txt")}},
      {"# a comment\n\n   \nmove 1 2\r\n  # indented comment\nkey x",
       {MoveTo(4, 1, 2), KeyStep(6, 'x')}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseScript(c.text), c.steps) << c.text;
}

TEST(ScriptParse, BadLinesNameTheirLine) {
  // Among them are the first coordinates past each edge, 640 and 350, and a UTF-8 character cut
  // short after its lead byte.
  const std::vector<std::string> bad = {
      "move", "move 1", "move 1 2 3", "move 640 0", "move 0 350", "move -1 0", "move x 1", "move 1.5 2",
      "down middle", "up left right", "click 1", "key", "key Return", "key ab", "key F13", "key Enter now",
      "type", "typed x", "type \x01", "type \xC3", "wait", "wait -1", "wait 1e3", "wait 1.2.3", "wait .", "wait 1 2",
      "shot", "shot a.bmp", "jump 1 2", "Move 1 2",
  };
  for (const auto& line : bad) {
    // The bad line comes third, after a comment and a good line, so a parser that counted only
    // steps would name the wrong line.
    const std::string script = "# first\nmove 1 1\n" + line + "\nwait 1\n";
    try {
      ParseScript(script);
      // Reached only when nothing was thrown; the loop then goes on, so one run reports all the
      // lines wrongly accepted.
      ADD_FAILURE() << "accepted: " << line;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, 3) << line;
      EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptParse, Cp437FromUtf8) {
  EXPECT_EQ(Cp437FromUtf8("Az 09~"), "Az 09~");
  EXPECT_EQ(Cp437FromUtf8("\xC3\xA9\xE2\x94\x80\xE2\x96\x88"), "\x82\xC4\xDB");  // é ─ █
  // One character that cannot be converted refuses the whole text; nothing is left out or
  // replaced.
  EXPECT_EQ(Cp437FromUtf8("\xE2\x82\xAC"), std::nullopt);                        // € is not there
  EXPECT_EQ(Cp437FromUtf8("\xC3"), std::nullopt);                                // cut short
  EXPECT_EQ(Cp437FromUtf8("\xA9"), std::nullopt);                                // no lead byte
}

class ScriptPlay : public test::MachineTest {
 protected:
  // "look.txt" is only the name that warnings give the script; the text itself comes from the
  // argument. The player is kept in a member so that it outlives this call and can answer the
  // reads that follow.
  void Play(std::string_view script) {
    player_ = std::make_unique<ScriptPlayer>(tm.host, ParseScript(script), "look.txt", warnings_);
    player_->Attach(tm.machine);
  }
  // Each call is one input read, so looking at the pointer also moves the script on.
  std::pair<int, int> Pointer() {
    int16_t left, right, x, y;
    MouseStatus(left, right, x, y);
    return {x, y};
  }
  std::unique_ptr<ScriptPlayer> player_;
  std::ostringstream warnings_;
};

TEST_F(ScriptPlay, EachChangeIsSeenBy64InputReadsBeforeTheNext) {
  Play("move 10 10\nmove 20 20\n");
  MouseReset();
  std::vector<std::pair<int, int>> seen;
  EXPECT_THROW(
      for (;;) {
        // The read comes before the push, so the one that throws HostQuit adds nothing: two moves
        // of 64 reads give exactly 128 entries.
        seen.push_back(Pointer());
        // Port reads move time on but are no input reads: they do not pace the script.
        M().ports.In(0x201);
      },
      HostQuit);
  ASSERT_EQ(seen.size(), 128u);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), std::pair{10, 10}), 64);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), std::pair{20, 20}), 64);
  EXPECT_EQ(seen.front(), std::pair(10, 10));
}

TEST_F(ScriptPlay, KeyboardAndClockReadsCountAsInputReads) {
  Play("key a\nkey b\n");
  std::string keys;
  int reads = 0;
  EXPECT_THROW(
      for (;; ++reads) {
        keys += M().keyboard.Inkey();
        M().clock.Timer();
      },
      HostQuit);
  EXPECT_EQ(keys, "ab");
  // The turn that throws does so before `reads` goes up, so only full turns are counted.
  EXPECT_EQ(reads, 64);  // two reads each turn: 128 reads for the two keys
}

TEST_F(ScriptPlay, ButtonsAndExtendedKeysReachTheMachine) {
  Play("down right\nkey Up\nup right\n");
  int16_t left = 0, right = 0, x = 0, y = 0;
  // The first read, which already sees the button down; a pressed button reads as -1, BASIC's
  // true.
  MouseStatus(left, right, x, y);
  EXPECT_EQ(right, -1);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(M().keyboard.Inkey(), "");  // the key comes 64 reads later
  // With the two reads above these make 64, so the Inkey after them is the 65th and the first to
  // see the key.
  for (int i = 0; i < 62; ++i) M().clock.Timer();
  // The length is given because the text begins with a zero byte, where a plain literal would end.
  // H is 0x48, the scan code of Up.
  EXPECT_EQ(M().keyboard.Inkey(), std::string("\0H", 2));
  // The key's read and these 63 are its 64, so the next read finds the button up.
  for (int i = 0; i < 63; ++i) M().clock.Timer();
  MouseStatus(left, right, x, y);
  EXPECT_EQ(right, 0);
}

TEST_F(ScriptPlay, WaitLetsVirtualTimePass) {
  Play("wait 2.5\nmove 1 2\n");
  MouseReset();
  // A read before the time is noted, so that the script has come to its wait.
  Pointer();
  const uint64_t waited_from = tm.host.Micros();
  // A counting loop moves time on without reads; the next read after the wait applies the move.
  M().clock.CountingLoop(30000);
  while (Pointer() != std::pair{1, 2}) ASSERT_LT(tm.host.Micros(), waited_from + 3000000);
  EXPECT_GE(tm.host.Micros(), waited_from + 2500000);
  // The move is applied by a read, so it may come up to one poll later than the wait's end.
  EXPECT_LE(tm.host.Micros(), waited_from + 2500000 + HeadlessHost::kMicrosPerPoll);
}

TEST_F(ScriptPlay, ShotsWriteTheShownScreen) {
  const auto png = (tm.disk / "screen.png").string();
  const auto txt = (tm.disk / "screen.txt").string();
  M().screen.Print("Hello \xC4");
  Play("shot " + png + "\nshot " + txt + "\n");
  EXPECT_THROW(M().clock.Timer(), HostQuit);  // shots change no input: the script runs out at once
  // The picture is compared by palette index, with what the machine shows.
  EXPECT_EQ(ReadPngIndices(png), ShownIndices(M().screen));
  std::ifstream in(txt, std::ios::binary);
  std::string first;
  std::getline(in, first);
  // Seven columns are used, "Hello " and the line character, and 73 spaces fill the row to 80. The
  // one byte 0xC4 becomes three in UTF-8.
  EXPECT_EQ(first, "Hello \xE2\x94\x80" + std::string(73, ' '));
}

TEST_F(ScriptPlay, ATextShotInGraphicsModeIsToldOfWithItsLineAndWritesNothing) {
  const auto txt = (tm.disk / "screen.txt").string(), kept = (tm.disk / "kept.txt").string();
  // One file does not exist yet and one does, so the test shows both that none is made and that an
  // earlier shot is not emptied.
  tm.WriteFile("kept.txt", "an earlier shot");
  M().screen.EnterGraphics();
  Play("wait 0\nshot " + txt + "\nshot " + kept + "\nmove 5 6\n");
  MouseReset();
  while (Pointer() != std::pair{5, 6}) ASSERT_LT(tm.host.Micros(), 1000000u) << "the script goes on";
  EXPECT_FALSE(tm.Exists("screen.txt"));
  EXPECT_EQ(tm.ReadFile("kept.txt"), "an earlier shot");
  EXPECT_EQ(warnings_.str(), "zef: look.txt: line 2: the screen is in graphics mode, so " + txt +
                                 " has no text to show; nothing written\n"
                                 "zef: look.txt: line 3: the screen is in graphics mode, so " + kept +
                                 " has no text to show; nothing written\n");
}

TEST_F(ScriptPlay, AShotThatCannotBeWrittenNamesItsLine) {
  Play("wait 0\nshot " + (tm.disk / "no" / "such" / "folder.png").string() + "\n");
  try {
    // Only an exception ends this loop. One that is not a ScriptError, such as HostQuit from a
    // script that ran to its end, leaves the test and is reported as a failure.
    for (;;) M().clock.Timer();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line, 2);
    return;
  }
}

}  // namespace
}  // namespace zef
