// The commands that look after the machine (VOL, DATE, TIME, VERIFY, BREAK, CTTY, LOADHIGH,
// CHCP), HELP, and the usage text that "/?" shows on every command, as DOS 5 documents them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/dos/command.h"
#include "machine/dos/dos.h"
#include "machine/dos/system_commands.h"
#include "machine/machine.h"
#include "machine/typist.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;
using test::KeySteps;
using test::ScreenLines;
using test::TypeSteps;
using Lines = std::vector<std::string>;

// Runs the tests from \ZEF on drive C, so the prompts expected below read C:\ZEF>. The directory
// has to exist on the test disk before ChDir can enter it. Sessions of one test share one machine,
// so a clock, prompt or setting changed in one is still changed in the next.
class SystemCommandsTest : public test::MachineTest {
 protected:
  SystemCommandsTest() {
    fs::create_directory(tm.disk / "ZEF");
    M().dos.ChDir("\\zef");
  }
  // What a session at the prompt leaves on a cleared screen, without the last prompt and EXIT.
  Lines Session(std::vector<KeySteps> steps) {
    // Without this the rows of an earlier session would stand above the new ones, and the row
    // numbers the tests index by would be off.
    M().screen.Clear();
    // The added exit ends the shell, so the Shell call below returns once the steps are typed.
    steps.push_back({"", "exit\r"});
    TypeSteps(tm.host, std::move(steps));
    M().dos.Shell("");
    Lines shown = ScreenLines();
    // The two rows taken off are the blank one before the last prompt and the prompt with exit
    // typed on it. The size check keeps the iterator arithmetic within the vector when the screen
    // holds less.
    if (shown.size() >= 2) shown.erase(shown.end() - 2, shown.end());
    return shown;
  }
  Lines Session(const std::string& keys) { return Session(std::vector<KeySteps>{{"", keys}}); }
};

// Runs each case as a session of its own on the same machine and compares the whole screen. The
// case that changes the prompt has to stay last, because the check after the loop reads the prompt
// it leaves.
TEST_F(SystemCommandsTest, CommandsAnswerAsDosDocuments) {
  const struct {
    const char* what;
    std::string keys;
    Lines shown;
  } cases[] = {
      {"verify shows and keeps its setting", "verify\rverify on\rverify\rverify maybe\r",
       {"C:\\ZEF>verify", "VERIFY is off", "", "C:\\ZEF>verify on", "", "C:\\ZEF>verify", "VERIFY is on", "",
        "C:\\ZEF>verify maybe", "Must specify ON or OFF"}},
      {"break shows and keeps its setting", "break on\rbreak\rbreak off\rbreak\r",
       {"C:\\ZEF>break on", "", "C:\\ZEF>break", "BREAK is on", "", "C:\\ZEF>break off", "", "C:\\ZEF>break",
        "BREAK is off"}},
      {"a headless machine starts on DOS's first day", "date\r\r",
       {"C:\\ZEF>date", "Current date is Tue 01-01-1980", "Enter new date (mm-dd-yy):"}},
      {"date given on the line", "date 1-2-93\rdate\r\r",
       {"C:\\ZEF>date 1-2-93", "", "C:\\ZEF>date", "Current date is Sat 01-02-1993", "Enter new date (mm-dd-yy):"}},
      {"date typed when asked, with slashes and four digits", "date\r12/31/2099\rdate\r\r",
       {"C:\\ZEF>date", "Current date is Tue 01-01-1980", "Enter new date (mm-dd-yy): 12/31/2099", "",
        "C:\\ZEF>date", "Current date is Thu 12-31-2099", "Enter new date (mm-dd-yy):"}},
      {"a date that does not exist is asked for again", "date 2-30-92\r2.29.00\rdate\r\r",
       {"C:\\ZEF>date 2-30-92", "Invalid date", "Enter new date (mm-dd-yy): 2.29.00", "", "C:\\ZEF>date",
        "Current date is Tue 02-29-2000", "Enter new date (mm-dd-yy):"}},
      {"time refused, then kept", "time 25:00\r\r",
       {"C:\\ZEF>time 25:00", "Invalid time", "Enter new time:"}},
      {"vol of a drive the machine lacks", "vol q:\r", {"C:\\ZEF>vol q:", "Invalid drive specification"}},
      {"ctty keeps to the console", "ctty con\rctty aux\rctty\r",
       {"C:\\ZEF>ctty con", "", "C:\\ZEF>ctty aux", "Invalid device", "", "C:\\ZEF>ctty",
        "Required parameter missing"}},
      {"loadhigh of nothing, and of no program", "lh\rloadhigh nosuch.exe\r",
       {"C:\\ZEF>lh", "Required parameter missing", "", "C:\\ZEF>loadhigh nosuch.exe", "Bad command or file name"}},
      {"chcp", "chcp\rchcp 850\rchcp 437\r",
       {"C:\\ZEF>chcp", "Active code page: 437", "", "C:\\ZEF>chcp 850", "Invalid code page", "",
        "C:\\ZEF>chcp 437"}},
      {"help of a command without one", "help nosuch\r", {"C:\\ZEF>help nosuch", "Help not available for this command."}},
      {"the prompt shows the machine's date", "date 12-31-92\rprompt $d$g\r",
       {"C:\\ZEF>date 12-31-92", "", "C:\\ZEF>prompt $d$g"}},
  };
  for (const auto& c : cases) {
    // Day 0 is 01-01-1980. Cases leave the date changed: the one that sets 1-2-93 comes just
    // before one that expects Tue 01-01-1980 again.
    M().clock.SetStartDay(0);
    M().dos.SetEnviron("PROMPT", "$P$G");
    EXPECT_EQ(Session(c.keys), c.shown) << c.what;
  }
  // Session cuts this row from its result, so it is read from the screen itself. The date entered
  // as 12-31-92 shows with its weekday and the full year.
  EXPECT_EQ(test::ScreenLines().back(), "Thu 12-31-1992>exit");  // the last case's last prompt
}

TEST_F(SystemCommandsTest, TimeSetsTheMachinesClockToTheTick) {
  const double before = M().clock.Timer();
  // The second time command gets an empty line as its answer, which leaves the clock as it is.
  const Lines shown = Session("time 1:45p\rtime\r\r");
  ASSERT_EQ(shown.size(), 5u);
  // The clock runs on between setting and showing, so the comparison stops after the seconds, at
  // 24 characters, and leaves out the hundredths. The closing p is checked by itself.
  EXPECT_EQ(shown[3].substr(0, 24), "Current time is  1:45:00");
  EXPECT_EQ(shown[3].back(), 'p');
  EXPECT_EQ(shown[4], "Enter new time:");
  // What the menu bar shows follows; the date stays.
  EXPECT_EQ(M().clock.TimeText().substr(0, 7), "13:45:0");
  EXPECT_GT(M().clock.Timer(), before);
  const Clock::Date today = M().clock.Today();
  // Packing the date as yyyymmdd lets one comparison cover year, month and day: 1980 * 10000 + 1 *
  // 100 + 1 is 19800101.
  EXPECT_EQ(today.year * 10000 + today.month * 100 + today.day, 19800101);
  // Set back before the start, the date still stays.
  Session("time 0:00:01.50\r");
  // The time was set to 1.5 seconds after midnight, which leaves half a second for the session to
  // finish.
  EXPECT_LT(M().clock.Timer(), 2.0);
  EXPECT_EQ(M().clock.Today().day, 1);
}

TEST_F(SystemCommandsTest, MidnightMovesTheDateOn) {
  M().clock.SetToday(*Clock::DayOf(1999, 12, 31));
  // The clock stands one second before midnight. For the checks below to hold, the delay must take
  // it past midnight but less than two seconds into the new day.
  M().clock.SetTimeOfDay(23 * 3600 + 59 * 60 + 59);
  tm.host.Delay(2'000'000);
  const Clock::Date today = M().clock.Today();
  EXPECT_EQ(today.year * 10000 + today.month * 100 + today.day, 20000101);
  // Weekdays count from Sunday as 0, so 6 is Saturday, the day on which 2000 began.
  EXPECT_EQ(today.weekday, 6);
  EXPECT_LT(M().clock.Timer(), 2.0);
}

TEST_F(SystemCommandsTest, DatesAndTimesAsDosReadsThem) {
  // Two-digit years fall within 1980 to 2079: 93 is 1993, but 79 is 2079. Years written in full
  // are taken from 1980 to 2099, with 1979 and 2100 as the refused neighbours. A three-digit year,
  // a missing or extra part and an empty part are refused too.
  const struct {
    const char* text;
    int date;  // yyyymmdd; 0 for none
  } dates[] = {
      {"1-2-93", 19930102}, {"01/02/1993", 19930102}, {"12.31.79", 20791231}, {"2-29-96", 19960229},
      {"2-29-97", 0}, {"13-1-90", 0}, {"1-32-90", 0}, {"0-1-90", 0}, {"1-1-1979", 0}, {"1-1-2100", 0},
      {"1-1-190", 0}, {"1-1", 0}, {"1-1-90-1", 0}, {"a-b-c", 0}, {"", 0}, {"1--90", 0}, {"99999-1-90", 0},
  };
  for (const auto& d : dates) {
    const std::optional<int> day = ParseDosDate(d.text);
    // DateOf needs a day, so a refused text gets an empty Date, which the comparison below never
    // reads because it takes 0 instead.
    const Clock::Date got = day ? Clock::DateOf(*day) : Clock::Date{};
    EXPECT_EQ(day ? got.year * 10000 + got.month * 100 + got.day : 0, d.date) << d.text;
  }
  // With a or p the hour must be from 1 to 12, so 13p and 0a are refused, 12:30a is 30 minutes
  // after midnight and 12:00pm is noon. Parts left off at the end count as zero, and a fifth part
  // is refused.
  const struct {
    const char* text;
    double seconds;  // -1 for none
  } times[] = {
      {"13", 13 * 3600.0}, {"13:45", 13 * 3600 + 45 * 60.0}, {"1:45p", 13 * 3600 + 45 * 60.0},
      {"12:30a", 30 * 60.0}, {"12:00pm", 12 * 3600.0}, {"23:59:59.99", 86399.99}, {"8.15", 8 * 3600 + 15 * 60.0},
      {"24:00", -1}, {"13p", -1}, {"0a", -1}, {"1:60", -1}, {"1:2:60", -1}, {"1:2:3:100", -1},
      {"1:2:3:4:5", -1}, {"x", -1}, {"", -1}, {"p", -1}, {"1::2", -1},
  };
  // No time of day is negative, so -1 can stand for a refusal without hiding a real result.
  for (const auto& t : times) EXPECT_EQ(ParseDosTime(t.text).value_or(-1), t.seconds) << t.text;
  // Hundredths are cut, not rounded: 9.137 seconds show as 09.13, where rounding would give 09.14.
  // The hour is padded with a space to two places.
  EXPECT_EQ(DosTimeText(13 * 3600 + 5 * 60 + 9.137), " 1:05:09.13p");
  EXPECT_EQ(DosTimeText(30.5), "12:00:30.50a");
  EXPECT_EQ(DosDateText(Clock::DateOf(*Clock::DayOf(2026, 12, 31))), "Thu 12-31-2026");
}

TEST_F(SystemCommandsTest, VolShowsASerialNumberKeptForTheDrive) {
  // The second drive gets a folder beside the test disk, not inside it, so the two drives have
  // different roots.
  const fs::path other = tm.disk.string() + "-d";
  fs::create_directories(other);
  M().dos.MapDrive('D', other);
  const Lines c = Session("vol\r");
  const Lines c_again = Session("vol c:\r");
  const Lines d = Session("vol d:\r");
  // Removed before the first ASSERT, which would leave the test on failure and the folder behind.
  fs::remove_all(other);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[2], " Volume in drive C has no label");
  EXPECT_EQ(c[3].substr(0, 25), " Volume Serial Number is ");
  // The label takes 25 characters and the number nine: four, a dash at index 29, and four more.
  EXPECT_EQ(c[3].size(), 34u);
  EXPECT_EQ(c[3][29], '-');
  // The first row is left out because it holds the command as typed, which differs between vol and
  // vol c:.
  EXPECT_EQ(Lines(c_again.begin() + 1, c_again.end()), Lines(c.begin() + 1, c.end()));
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[2], " Volume in drive D has no label");
  EXPECT_NE(d[3], c[3]);
  // A directory iterator equals the default one only when there is nothing to list, so this holds
  // while ZEF is empty.
  EXPECT_EQ(fs::directory_iterator(tm.disk / "ZEF"), fs::directory_iterator());  // nothing written
}

// Every internal command answers /? with its usage text, in place of running.
TEST_F(SystemCommandsTest, EveryCommandShowsItsUsage) {
  const char* const names[] = {"BREAK", "CD",   "CHDIR", "CHCP",   "CLS",    "COPY", "CTTY", "DATE",
                               "DEL",   "ERASE", "DIR",  "EXIT",   "HELP",   "LOADHIGH", "LH", "MD",
                               "MKDIR", "PATH", "PROMPT", "RD",    "RMDIR",  "REN",  "RENAME", "SET",
                               "TIME",  "TYPE", "VER",   "VERIFY", "VOL",  "CALL", "ECHO", "FOR",
                               "GOTO",  "IF",   "MORE",  "PAUSE",  "REM",  "SHIFT"};
  for (const char* name : names) {
    ASSERT_NE(FindCommand(name), nullptr) << name;
    const CommandHelpText* help = FindHelpText(name);
    ASSERT_NE(help, nullptr) << name;
    ASSERT_FALSE(help->usage.empty()) << name;
    // Walks the text line by line. The min turns npos into the text's length, so a last line
    // without a line break is measured too, and start then passes the end and stops the loop.
    for (size_t start = 0; start <= help->usage.size();) {
      const size_t end = std::min(help->usage.find("\r\n", start), help->usage.size());
      EXPECT_LE(end - start, 79u) << help->usage.substr(start, end - start);
      start = end + 2;
    }
    const Lines shown = Session(std::string(name) + " /?\r");
    ASSERT_GE(shown.size(), 3u) << name;
    // Row 0 is the prompt with the command, so the usage begins at row 1.
    EXPECT_EQ(shown[1], help->usage.substr(0, help->usage.find('\r'))) << name;
    EXPECT_LE(shown.size(), 24u) << name;  // the text fits on one screen under its command
  }
  // What a command would have done is not done; its other names and HELP show the same text.
  EXPECT_EQ(Session("md/?\rdel /?\r").size(), Session("help md\rhelp del\r").size());
  EXPECT_FALSE(fs::exists(tm.disk / "ZEF/?"));
  EXPECT_EQ(Session("chdir /?\r")[1], Session("cd/?\r")[1]);
  EXPECT_EQ(M().dos.CurrentDirectory('C'), "\\ZEF");
  EXPECT_EQ(Session("ver /?\r")[1], "Shows the version of DOS.");
  // Had exit run, the ver typed after it would not have been answered by this shell.
  EXPECT_EQ(Session("exit /?\rver\r").back(), std::string(kDosVersion));
}

TEST_F(SystemCommandsTest, HelpListsTheCommandsAScreenfulAtATime) {
  // Into a file the list goes whole.
  Session("help > help.txt\r");
  const std::string text = tm.ReadFile("ZEF/help.txt");
  Lines lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    // Every line must end in a line break. Going on with npos would wrap end + 2 round to 1 and
    // the loop would never finish.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_GE(lines.size(), 25u);
  EXPECT_EQ(lines[0], "For more on a command, type HELP command or command /?.");
  EXPECT_EQ(lines[1], "BREAK     Turns the extended checking for Ctrl+C on or off.");
  // Each command of the table once, in order; the other names of one are not listed apart.
  Lines listed;
  for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
    EXPECT_LE(line->size(), 79u) << *line;
    // The name is what stands before the first space, as BREAK does in the line checked above.
    listed.push_back(line->substr(0, line->find(' ')));
  }
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  for (const char* name : {"CD", "DIR", "HELP", "VOL", "ECHO", "REM", "LOADHIGH"}) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
  }
  for (const char* name : {"CHDIR", "LH", "ERASE"}) EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 0) << name;
  // On the screen it waits after 23 commands.
  const Lines shown = Session({{"", "help\r"}, {"Press any key", "x"}});
  const auto pause = std::find(shown.begin(), shown.end(), "Press any key to continue . . .");
  ASSERT_NE(pause, shown.end());
  EXPECT_EQ(pause[-1], lines[23]);
  EXPECT_EQ(Lines(pause + 1, shown.end()), Lines(lines.begin() + 24, lines.end()));
}

}  // namespace
}  // namespace zef
