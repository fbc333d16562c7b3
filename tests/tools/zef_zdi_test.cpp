// zef-zdi run as its users run it: check tells each fault of a ZDI file at its line, and render
// draws what the shell shows when the file is opened from the Run dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"
#include "support/page_compare.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

// Runs the tool with the given arguments after its own path, one vector element per argument, and
// hands back exit status, standard output and standard error as a Finished. The tests tell three
// outcomes apart by status: 0 for nothing to report, 1 for findings or a script that stops, 2 for
// a wrong call or a file that is not there.
Finished Zdi(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ZEF_ZDI_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  // A sanitizer's report must not pass for the tool's own status 1.
  return RunProgram(argv, {"ASAN_OPTIONS=exitcode=86"});
}

// A well-formed item of every command, on the sample disk.
const std::vector<std::string> kBase = {
    "[NAME]",          "Notes",            "[ICON]",    "3,2",
    "4,4,16",          "4,15,4",           "[ENDICON]", "WINDOW",
    "1,100,60,400,250,Hello,0,16",         "TEXT",      "1,10,20,Welcome,15,1",
    "LINE",            "1,8,40,200,80,4,1", "BDIMAGE",  "1,20,120,hills",
    "PLAYWAV",         "sounds\\chime.wav", "[END]",
};

// Puts the line end after the last line too, so a file built here has as many line ends as lines:
// 18 for kBase. The tests that count changed line ends rest on this.
std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The base with line n (from 1) replaced; an empty replacement removes the line.
std::string With(std::initializer_list<std::pair<int, std::string>> changes) {
  // Works on a copy, so kBase keeps its numbering for the other cases.
  std::vector<std::string> lines = kBase;
  for (auto it = std::rbegin(changes); it != std::rend(changes); ++it) {
    if (it->second.empty()) {
      lines.erase(lines.begin() + it->first - 1);
    } else {
      // The replacement stands at its final place only if no smaller line number is removed in the
      // same call.
      lines[static_cast<size_t>(it->first - 1)] = it->second;
    }
  }
  return Lines(lines);
}

// The text starts with the pattern's first part and holds each part after a * in order.
bool Matches(const std::string& text, const std::string& pattern) {
  // `at` is where the search in the text goes on, and `from` is where the next part of the pattern
  // begins. For ":17: no [END]*error 62" the first part must be found at 0 and moves `at` to 13;
  // "error 62" may then stand anywhere from there on.
  size_t at = 0, from = 0;
  for (bool first = true;; first = false) {
    const size_t star = pattern.find('*', from);
    const std::string part = pattern.substr(from, star == std::string::npos ? std::string::npos : star - from);
    const size_t found = text.find(part, at);
    // The first part is tied to the start of the text, so a finding with another line number
    // cannot match through a later occurrence.
    if (found == std::string::npos || (first && found != 0)) return false;
    at = found + part.size();
    // Text left over after the last part is accepted, which lets the expectations give just the
    // start of a long message.
    if (star == std::string::npos) return true;
    from = star + 1;
  }
}

// Gives each test a sample disk of its own inside a temporary folder, so items can be added,
// broken or made read-only without touching another test's files.
class ZdiTool : public ::testing::Test {
 protected:
  // `disk` is filled from `dir`, so `dir` has to stay declared before it: members are initialized
  // in the order of their declaration, whatever the initializer list says.
  ZdiTool() : disk(CopySampleDisk(dir / "disk")) {}
  // Writes an item into the desktop folder of the disk and returns its path. The same name used
  // again replaces the earlier content, which the table tests use to run their cases through one
  // file.
  fs::path Item(const std::string& name, const std::string& text) const {
    const fs::path path = disk / "zef" / "desktop" / name;
    WriteBytes(path, text);
    return path;
  }
  // The findings of check, one a line, without the file's name.
  std::vector<std::string> Findings(const Finished& f, const fs::path& file) const {
    std::vector<std::string> found;
    size_t at = 0;
    const std::string prefix = file.string();
    while (at < f.out.size()) {
      const size_t end = f.out.find('\n', at);
      // When the last line has no line feed, `end` is npos and the length is still huge, so substr
      // takes the rest of the output.
      std::string line = f.out.substr(at, end - at);
      at = end == std::string::npos ? f.out.size() : end + 1;
      // A line that does not start with the file's name is kept whole, so an unexpected message
      // still counts as a finding and upsets the expected number.
      if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
      found.push_back(line);
    }
    return found;
  }
  TempFolder dir;
  fs::path disk;
};

TEST_F(ZdiTool, TheSampleItemsAndTheBaseHaveNothingToTell) {
  std::vector<std::string> args = {"check"};
  // The folder is listed before the two items below are written into it, so neither is passed
  // twice.
  for (const auto& entry : fs::directory_iterator(disk / "zef" / "desktop")) args.push_back(entry.path().string());
  args.push_back(Item("base.zdi", Lines(kBase)).string());
  // Quotes keep the comma inside the title; the same kind of title without them is a fault in the
  // next test.
  args.push_back(Item("quoted.zdi", With({{9, "1,100,60,400,250,\"Hello, world\",0,16"}})).string());
  // "check" and the two items written here make 3, so at least three sample items must have been
  // found. Without this the test could pass on an empty desktop folder.
  ASSERT_GE(args.size(), 6u);
  const Finished f = Zdi(args);
  EXPECT_EQ(f.status, 0) << f.out << f.err;
  for (size_t i = 1; i < args.size(); ++i) EXPECT_NE(f.out.find(args[i] + ": ok\n"), std::string::npos) << args[i];
  EXPECT_EQ(f.err, "");
}

TEST_F(ZdiTool, CheckTellsEachFaultAtItsLine) {
  // The header promises 2 x 2 = 4 pixels and three values follow, for the case of a picture cut
  // short.
  WriteBytes(disk / "zef" / "short.bmg", "2,2\r\n1,2,3\r\n");
  std::string lf_only = Lines(kBase, "\n");
  std::vector<std::string> later = kBase;
  later[10] = "2,10,20,Welcome,15,1";
  later[15] = "WINDOW";
  later[16] = "2,0,0,10,10,Later,0,16";
  std::vector<std::string> stray = kBase;
  stray.insert(stray.begin() + 7, "Hello there");
  std::vector<std::string> name_last(kBase.begin() + 2, kBase.end());
  name_last.insert(name_last.end(), {"[NAME]", "Notes"});
  const struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> told;  // every finding there is, as ":LINE: its start*a later part*...
  } cases[] = {
      {"no [END]", With({{18, ""}}), {":17: no [END]: the script reader reads on past the end of the file, and the shell "
                                      "stops with error 62 (Input past end of file)"}},
      {"no [NAME] and no [END]", With({{1, ""}, {2, ""}, {18, ""}}),
       {":15: no [NAME] and no [END]: the desktop's icon reader reads on past the end of the file", ":15: no [END]"}},
      {"[endicon] in lower case", With({{7, "[endicon]"}}),
       {":7: '[endicon]' closes the icon block for the desktop only",
        ":18: the icon block of line 3 is never closed by [ENDICON] in upper case"}},
      {"fewer icon values", With({{6, "4,15"}}),
       {":3: the icon block of line 3 holds 5 values, fewer than its 3 x 2 = 6: the desktop reads the [ENDICON] of "
        "line 7"}},
      {"more icon values", With({{6, "4,15,4,9"}}), {":3: the icon block of line 3 holds more values than its 3 x 2"}},
      {"an icon of no size", With({{4, "0,2"}}), {":3: an icon of 0 x 2 pixels draws no picture"}},
      {"an icon value that is no number", With({{5, "4,x4,16"}}),
       {":5: the icon value 'x4' is not a number: the desktop draws it as colour 0"}},
      {"LF alone", lf_only,
       {":1: the line ends with LF alone, as do 17 more", ":1: '[NAME]Notes[ICON]3' is not a keyword", ":4: '24' is",
        ":5: '4' is not a keyword: the script reader skips it (and ", ":18: no [NAME] and no [END]", ":18: no [END]"}},
      {"an unquoted comma in a title", With({{9, "1,100,60,400,250,Hello, world,0,16"}}),
       {":9: the title 'Hello' of the WINDOW of line 8 ends at an unquoted comma, so 'world' is read as its number "
        "'reserved'"}},
      {"an unquoted comma before a number", With({{9, "1,100,60,400,250,Level 1, 2,0,16"}}),
       {":9: '16' is left over after the WINDOW of line 8: if its title 'Level 1' was cut short, it held a comma"}},
      {"an unquoted comma in a text", With({{11, "1,10,20,Score, 10 points,15,1"}}),
       {":11: the text 'Score' of the TEXT of line 10 ends at an unquoted comma"}},
      {"a window number above 300", With({{11, "301,10,20,Welcome,15,1"}}),
       {":10: window number 301 is outside 0..300: the TEXT is not drawn"}},
      {"a window number below 0", With({{9, "-1,100,60,400,250,Hello,0,16"}}),
       {":8: window number -1 is outside 0..300: the WINDOW is not drawn",
        ":10: window 1 is not drawn before the TEXT of this line (nor before 2 more commands)"}},
      {"a window never drawn", With({{11, "2,10,20,Welcome,15,1"}}),
       {":10: window 2 is not drawn before the TEXT of this line: the shell places it from window 2 of the item opened "
        "before"}},
      {"a window drawn later", Lines(later), {":10: window 2 is not drawn before*; its WINDOW comes only on line 16"}},
      {"a missing picture", With({{15, "1,20,120,nopic"}}),
       {":15: the picture 'nopic.bmg' is not on the drive: the shell stops with error 53 (File not found)"}},
      {"a picture cut short", With({{15, "1,20,120,short"}}),
       {":15: the picture 'short.bmg' ends after 3 of its 2 x 2 pixels: the shell stops with error 62"}},
      {"a missing sound", With({{17, "sounds\\none.wav"}}),
       {":17: the sound 'sounds\\none.wav' is not on the drive: nothing is played"}},
      {"a sound that is no WAV", With({{17, "hills.bmg"}}), {":17: the sound 'hills.bmg' is not an 8-bit RIFF WAVE"}},
      {"a style that draws nothing", With({{11, "1,10,20,Welcome,15,2"}}), {":10: style 2 draws nothing"}},
      {"a kind that draws nothing", With({{13, "1,8,40,200,80,4,3"}}), {":12: kind 3 draws nothing"}},
      {"a colour above 15", With({{11, "1,10,20,Welcome,16,1"}}),
       {":10: colour 16 is not one of 0..15 and draws as colour 15"}},
      {"a field that is no number", With({{13, "1,8,4O,200,80,4,1"}}),
       {":13: '4O' is not a number: the LINE of line 12 reads it as 4 for its field 'y1'"}},
      {"an empty field", With({{11, "1,10,20,Welcome,,1"}}), {":11: the TEXT of line 10: its field 'colour' is empty"}},
      {"a command short of a field", With({{13, "1,8,40,200,80,4"}}),
       {":14: 'BDIMAGE' stands where the LINE of line 12 wants its field 'kind'"}},
      {"a number beyond 16 bits", With({{13, "1,8,40,99999,80,4,1"}}),
       {":13: '99999' is too large for 16 bits, and the shell stops with error 6 (Overflow)"}},
      {"a position beyond 16 bits", With({{11, "1,32700,20,Welcome,15,1"}}),
       {":10: the shell stops at this command with error 6 (Overflow)"}},
      {"a stray item", Lines(stray), {":8: 'Hello there' is not a keyword: the script reader skips it"}},
      {"a name too long for its label", With({{2, "A name far too long"}}),
       {":2: the name 'A name far too long' has 19 characters"}},
      {"[END] before [NAME]", Lines(name_last), {":16: [END] comes before any [NAME]: the desktop labels the icon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = Item("case.zdi", c.text);
    const Finished f = Zdi({"check", file.string()});
    // Each case expects at least one finding, so the status is 1 even where the shell would carry
    // on and render gives 0.
    EXPECT_EQ(f.status, 1);
    const std::vector<std::string> found = Findings(f, file);
    // The number must agree exactly, so a finding too many fails as well as one too few. It also
    // keeps the index into `told` in range, since ASSERT leaves the test on a mismatch; the cases
    // after it are then not run.
    ASSERT_EQ(found.size(), c.told.size()) << f.out << f.err;
    for (size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(Matches(found[i], c.told[i])) << found[i];

    // The shell itself stops on the file exactly when check says it does.
    bool stops = false;
    // The words "the shell stops" in a finding are what ties check to render, so a new wording in
    // the tool has to be followed here. A missing picture has them and expects status 1 from
    // render; a missing sound, of which check says that nothing is played, expects 0.
    for (const std::string& finding : found) stops = stops || finding.find("the shell stops") != std::string::npos;
    const Finished r = Zdi({"render", file.string(), "-o", (dir / "case.png").string()});
    EXPECT_EQ(r.status, stops ? 1 : 0) << r.err;
  }
}

TEST_F(ZdiTool, CheckOnManyFilesAndWithoutADisk) {
  const fs::path good = Item("good.zdi", Lines(kBase));
  const fs::path bad = Item("bad.zdi", With({{15, "1,20,120,nopic"}}));
  // One faulty file sets the status for the whole call, but the good one still gets its own ok
  // line.
  Finished f = Zdi({"check", good.string(), bad.string()});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.out.find(good.string() + ": ok"), std::string::npos);
  EXPECT_NE(f.out.find(bad.string() + ":15: the picture"), std::string::npos) << f.out;

  // A file that cannot be found outranks the result of the others: the status is 2, although the
  // first file is well formed.
  f = Zdi({"check", good.string(), (dir / "absent.zdi").string()});
  EXPECT_EQ(f.status, 2);
  EXPECT_NE(f.err.find("absent.zdi: no such file"), std::string::npos) << f.err;

  // Away from any disk the names in it are not looked for, unless --drive gives one.
  const fs::path away = dir / "bad.zdi";
  // The copy lies in the folder that contains the disk. A search from there upwards does not look
  // down into the disk, so no zefdir.ini is met.
  WriteBytes(away, ReadBytes(bad));
  // The same bytes that gave status 1 on the disk now give 0: the picture cannot be looked up, and
  // a note on standard error says why.
  f = Zdi({"check", away.string()});
  EXPECT_EQ(f.status, 0) << f.out;
  EXPECT_NE(f.err.find("no zefdir.ini in its folder or above it"), std::string::npos) << f.err;
  // Naming the drive brings the finding back, under the path of the file outside the disk.
  f = Zdi({"check", "--drive", "C=" + disk.string(), away.string()});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.out.find(away.string() + ":15: the picture 'nopic.bmg' is not on the drive"), std::string::npos) << f.out;
}

TEST_F(ZdiTool, FixGivesEveryLineCrLfAndThenChecksTheFile) {
  std::string mixed;
  // Even indexes end in LF and odd ones in CR LF, so 9 of the 18 line ends need changing, the
  // number the second case expects.
  for (size_t i = 0; i < kBase.size(); ++i) mixed += kBase[i] + (i % 2 ? "\r\n" : "\n");
  // The status is that of the check made after the line ends are changed. The fourth case shows
  // the two steps apart: its 17 line ends are rewritten, yet the status is 1 because [END] is
  // still not there. The last case shows that no line end is added to a file that has none.
  const struct {
    const char* what;
    std::string text, fixed;
    int status;
    std::vector<std::string> told;  // the lines of standard output, without the file's name
  } cases[] = {
      {"LF alone", Lines(kBase, "\n"), Lines(kBase), 0, {": 18 line ends made CR LF", ": ok"}},
      {"LF and CR LF", mixed, Lines(kBase), 0, {": 9 line ends made CR LF", ": ok"}},
      {"CR LF already", Lines(kBase), Lines(kBase), 0, {": ok"}},
      {"LF alone and no [END]", Lines({kBase.begin(), kBase.end() - 1}, "\n"), With({{18, ""}}), 1,
       {": 17 line ends made CR LF", ":17: no [END]*error 62"}},
      {"no line end at all", "[NAME],x,[END]", "[NAME],x,[END]", 0, {": ok"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = Item("fix.zdi", c.text);
    // Sets a known mode, read and write for the owner and read for the group, so that the
    // comparison after the fix can tell whether rewriting the file kept it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The inode number tells whether the path still leads to the same file or to a new one put in
    // its place. The text keeps stat's line feed, which does no harm as it is compared just with
    // itself.
    const auto inode = [&] { return RunProgram({"stat", "-c", "%i", file.string()}).out; };
    const std::string before = inode();
    const Finished f = Zdi({"fix", file.string()});
    EXPECT_EQ(f.status, c.status) << f.out << f.err;
    const std::vector<std::string> found = Findings(f, file);
    ASSERT_EQ(found.size(), c.told.size()) << f.out << f.err;
    for (size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(Matches(found[i], c.told[i])) << found[i];
    EXPECT_EQ(ReadBytes(file), c.fixed);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Holds for the cases whose text is already right, where the fix must not replace the file.
    if (c.text == c.fixed) {
      EXPECT_EQ(inode(), before) << "a file that needs nothing is not written";
    }
    // Removed so that the listing below holds the sample items alone, plus whatever the tool
    // itself may have left behind.
    fs::remove(file);
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(disk / "zef" / "desktop")) left.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"chime.zdi", "gallery.zdi", "howto.zdi", "shapes.zdi", "welcome.zdi"}))
      << "nothing is left beside the files";
}

// The item a Linux editor wrote stops the shell at start; once fixed, the shell starts and shows it.
TEST_F(ZdiTool, AFixedItemLetsTheShellStart) {
  const fs::path file = Item("notes.zdi", Lines(kBase, "\n"));
  const fs::path link = dir / "link.zdi";
  // The link is outside the disk and its target on it, so the fix has to reach the real file
  // through the link.
  fs::create_symlink(file, link);
  WriteBytes(dir / "script.txt", "wait 1\n");
  // Both runs use the same disk and script, so the bytes of the item are the one thing that
  // differs between the failure and the success.
  const auto run = [&] {
    return RunZef({"--headless", "--drive", "C=" + disk.string(), "--script", (dir / "script.txt").string()}, {},
                  dir.path());
  };
  const Finished stopped = run();
  EXPECT_EQ(stopped.status, 3);
  // The shell's own message names the command that mends the file, with the full path, so the two
  // programs must agree on that wording.
  EXPECT_NE(stopped.err.find("zef-zdi fix " + file.string()), std::string::npos) << stopped.err;
  const Finished fixed = Zdi({"fix", "--drive", "C=" + disk.string(), link.string()});
  EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays, and its file is mended";
  // Read by the real path and not through the link, which shows that the content changed where the
  // shell reads it.
  EXPECT_EQ(ReadBytes(file), Lines(kBase));
  const Finished started = run();
  EXPECT_EQ(started.status, 0) << started.err;
  EXPECT_EQ(started.err, "");
}

TEST_F(ZdiTool, FixLeavesAReadOnlyFileAsItIs) {
  const fs::path file = Item("fixed.zdi", Lines(kBase, "\n"));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  const Finished f = Zdi({"fix", file.string()});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.err.find(file.string() + ": it is read-only; nothing was changed"), std::string::npos) << f.err;
  // The refusal does not end the run: the file is still checked, and its LF line ends are told as
  // a finding on standard output.
  EXPECT_NE(f.out.find(file.string() + ":1: the line ends with LF alone"), std::string::npos) << f.out;
  EXPECT_EQ(ReadBytes(file), Lines(kBase, "\n"));
}

TEST_F(ZdiTool, RenderDrawsWhatTheRunDialogOpens) {
  // The clock and the pointer readout are the main loop's, which render does not run.
  constexpr Area kClock{495, 0, 590, 11};
  constexpr Area kReadout{527, 40, 633, 50};
  // The element type is std::string and not a char pointer, because the script below joins it to
  // literals with +.
  for (const std::string item : {"gallery", "shapes"}) {
    SCOPED_TRACE(item);
    // Takes one picture of the bare desktop and one after the item was opened by typing its path.
    // The file names are relative and land in `dir`, as the shell is run from there.
    WriteBytes(dir / "script.txt", "wait 0.5\nshot desk.png\nclick 30 5\nwait 0.3\nclick 30 82\nwait 0.3\n"
                                   "type desktop\\" + item + ".zdi\nkey Enter\nwait 1\nshot run.png\n");
    const Finished run = RunZef({"--headless", "--drive", "C=" + disk.string(), "--script",
                                 (dir / "script.txt").string()},
                                {}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Finished f = Zdi({"render", (disk / "zef" / "desktop" / (item + ".zdi")).string(), "-o",
                            (dir / "render.png").string()});
    ASSERT_EQ(f.status, 0) << f.err;
    const Page rendered = ReadPngIndices(dir / "render.png"), shown = ReadPngIndices(dir / "run.png");
    // Compares the two pages except for the two areas the main loop keeps up to date, whose
    // content depends on when the picture was taken.
    EXPECT_TRUE(SamePage(rendered, shown, {kClock, kReadout}));
    // Guards the comparison above: if the item had opened in neither program, both pages would
    // show the plain desktop and agree.
    EXPECT_FALSE(SamePage(rendered, ReadPngIndices(dir / "desk.png"), {kClock, kReadout})) << "a window is open";
  }
  EXPECT_FALSE(fs::exists(disk / "zef" / "dir.txt")) << "the listing is cleaned up";
}

TEST_F(ZdiTool, RenderOfAScriptThatStopsShowsWhatWasDrawn) {
  const fs::path file = Item("stops.zdi", With({{15, "1,20,120,nopic"}}));
  const Finished f = Zdi({"render", file.string(), "-o", (dir / "out.png").string()});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.err.find(file.string() + ":14: the shell stops at this command with error 53"), std::string::npos)
      << f.err;
  const Page page = ReadPngIndices(dir / "out.png");
  // The window's top left corner is at 100, 60, so this point is 6 rows down, in the title bar. It
  // shows that the page was written although the script stopped.
  EXPECT_EQ(At(page, 300, 66), 1) << "the title bar, in activetitlebar";
  // The x is the window's 100, 3 for its frame and the LINE's own 8. The box runs from 40 to 80
  // below the window's origin, so row 130 crosses its left side, drawn in the LINE's colour 4.
  EXPECT_EQ(At(page, 100 + 3 + 8, 130), 4) << "the left side of the box the LINE draws";
}

TEST_F(ZdiTool, RenderFindsItsDiskOrIsToldIt) {
  const fs::path away = dir / "away.zdi";
  WriteBytes(away, Lines(kBase));
  Finished f = Zdi({"render", away.string(), "-o", (dir / "out.png").string()});
  EXPECT_EQ(f.status, 2);
  EXPECT_NE(f.err.find("no zefdir.ini in its folder or above it"), std::string::npos) << f.err;
  // A call that fails for want of a disk must not leave a picture behind.
  EXPECT_FALSE(fs::exists(dir / "out.png"));

  f = Zdi({"render", away.string(), "-o", (dir / "out.png").string(), "--drive", "C=" + disk.string()});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(At(ReadPngIndices(dir / "out.png"), 300, 66), 1) << "the window's title bar";
}

TEST_F(ZdiTool, OptionsAndTheirMistakes) {
  // The item exists and is well formed, so a status of 2 below comes from the options and not from
  // the file.
  const std::string file = Item("x.zdi", Lines(kBase)).string();
  // Wrong calls give 2, apart from the 1 that stands for findings. For the version just the start
  // is compared, so a later number after "2." still passes.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;
  } cases[] = {
      {{"--help"}, 0, "Usage: zef-zdi check"},
      {{"--version"}, 0, "zef-zdi 2."},
      {{}, 2, "no command given"},
      {{"lint", file}, 2, "unknown command 'lint'"},
      {{"check"}, 2, "check needs a ZDI file"},
      {{"render", file}, 2, "render needs -o OUT.png"},
      {{"render", file, file, "-o", "x.png"}, 2, "render takes one ZDI file"},
      {{"check", "-o", "x.png", file}, 2, "check writes no file"},
      {{"fix", "-o", "x.zdi", file}, 2, "fix writes each FILE back in its place"},
      {{"fix"}, 2, "fix needs a ZDI file"},
      {{"check", "--drive", "C", file}, 2, "--drive needs L=DIR"},
      {{"check", "--drive", "C=/no/such/folder", file}, 2, "no folder /no/such/folder"},
      {{"check", "--quiet", file}, 2, "unknown option '--quiet'"},
  };
  for (const auto& c : cases) {
    const Finished f = Zdi(c.args);
    EXPECT_EQ(f.status, c.status) << c.said;
    // Both streams are searched together, so the table does not fix which of them carries the
    // text.
    EXPECT_NE((f.out + f.err).find(c.said), std::string::npos) << f.out << f.err;
  }
}

}  // namespace
}  // namespace zef::test
