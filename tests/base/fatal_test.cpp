/*
 * Runs FatalError to its end and inspects the text screen it leaves, its wait for a key and the
 * status it ends with. The handler leaves by throwing ProgramEnd, which Run turns into a status. A
 * key must be queued beforehand or pushed by the host's feeder during the wait, or the read limit
 * ends the test.
 */
#include "base/fatal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "machine/errors.h"
#include "support/test_shell.h"

namespace zef {
namespace {

class FatalErrorTest : public test::ShellTest {
 protected:
  FatalErrorTest() {
    // A handler that misses its key would poll forever; the limit throws HostQuit out of the wait
    // instead.
    tm.host.SetFeeder([](uint64_t reads) {
      if (reads > 100000) throw HostQuit{};
    });
  }

  // Runs the handler to its end and answers the status it ended the program with.
  static int Run(int16_t code) {
    // Nothing is returned after the try, so FatalError has to leave by an exception.
    try {
      FatalError(code);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }

  static std::string Row(int row) {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) text += static_cast<char>(M().screen.cell(row, column).ch);
    return text;
  }

  static std::string Padded(std::string text) {
    text.resize(kTextColumns, ' ');
    return text;
  }
};

TEST_F(FatalErrorTest, ScreenForCode53) {
  // Starting from a painted graphics screen makes the handler switch to text and clear by itself.
  M().screen.EnterGraphics();
  M().screen.FilledBox(0, 0, 639, 349, 9);
  M().keyboard.Push('x');
  EXPECT_EQ(Run(53), 3);

  EXPECT_EQ(M().screen.mode(), ScreenMode::Text);
  EXPECT_EQ(Row(1), Padded("Unrecoverable System Error."));
  EXPECT_EQ(Row(2), Padded("Exiting Zef 2 with error code : 53 "));
  EXPECT_EQ(Row(3), Padded("If this error is constant, please contact the Zef 2 Devlopers at:"));
  EXPECT_EQ(Row(5), Padded("Press any key to continue..."));
  EXPECT_EQ(Row(6), std::string(kTextColumns, static_cast<char>(196)));
  // The fixed text fills columns 1 to 42, so the drawn letter sits at index 42, column 43, and the
  // rest is compared from index 43.
  const std::string letter_line = Row(8);
  EXPECT_EQ(letter_line.substr(0, 42), "This message brought to you by the letter ");
  EXPECT_EQ(letter_line.substr(43), Padded(" and the Zef 2 Dev Team.").substr(0, kTextColumns - 43));
  EXPECT_EQ(Row(9), std::string(kTextColumns, static_cast<char>(196)));
  EXPECT_EQ(M().screen.cursor_row(), 10);
  for (int row : {4, 7}) EXPECT_NE(Row(row), std::string(kTextColumns, ' ')) << "row " << row;
}

TEST_F(FatalErrorTest, RedBandOverTopFiveRows) {
  M().keyboard.Push('x');
  Run(62);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = M().screen.cell(row, column);
      const int background = row <= 5 ? 4 : 0;
      ASSERT_EQ(cell.bg, background) << row << "," << column;
      // The colour of the text is checked in these rows only; the background is checked in all of
      // them.
      if (row <= 6 || row == 9) {
        ASSERT_EQ(cell.fg, 15) << row << "," << column;
      }
    }
  }
}

TEST_F(FatalErrorTest, LetterIsDrawnFromTheClockAndNeverZ) {
  // The letter for a time of day, on a generator as it is at power-on.
  auto letter_at = [&](double time) {
    M().random = Random();
    // Host time already elapsed is taken off: with 2.5 seconds gone and 43.2 wanted, the clock
    // starts at 40.7.
    M().clock.SetStart(time - static_cast<double>(tm.host.Micros()) / 1e6);
    M().keyboard.Push('x');
    Run(5);
    return static_cast<char>(M().screen.cell(8, 43).ch);
  };
  std::set<char> letters;
  // 2000 steps of 43.2 seconds span the 86400 seconds of a day.
  for (int step = 0; step < 2000; ++step) {
    const double time = step * 43.2;
    const char letter = letter_at(time);
    ASSERT_GE(letter, 'A') << time;
    ASSERT_LE(letter, 'Y') << time;
    letters.insert(letter);
    if (step % 400 == 0) {
      EXPECT_EQ(letter_at(time), letter) << time;
    }
  }
  EXPECT_EQ(letters.size(), 25u);
}

TEST_F(FatalErrorTest, WaitsForOneKey) {
  // Keys typed before the screen came up are not thrown away: the first ends the wait at once.
  M().keyboard.Push('a');
  M().keyboard.Push('b');
  const uint64_t reads_before = tm.host.input_reads();
  Run(53);
  EXPECT_LE(tm.host.input_reads() - reads_before, 2u);
  // The second key is still queued, so the wait took just one.
  EXPECT_EQ(M().keyboard.Inkey(), "b");
}

TEST_F(FatalErrorTest, WaitsUntilAKeyIsPressed) {
  uint64_t pressed_at = 0;
  // This replaces the fixture's feeder, so the read limit has to be repeated here.
  tm.host.SetFeeder([&](uint64_t reads) {
    if (reads == 500) {
      // A key without a character must end the wait too.
      M().keyboard.Push(0, key::kF1);
      pressed_at = reads;
    }
    if (reads > 100000) throw HostQuit{};
  });
  EXPECT_EQ(Run(76), 3);
  EXPECT_EQ(pressed_at, 500u);
  EXPECT_EQ(tm.host.input_reads(), 500u);  // the read during which the key came took it
  EXPECT_TRUE(M().keyboard.empty());
}

}  // namespace
}  // namespace zef
