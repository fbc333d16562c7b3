// The program as its users run it: options, exit statuses, the default disk, and runs that are
// the same byte for byte.
#include "scenarios/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "machine/screen.h"
#include "machine/shown_screen.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder with its own copy of the sample disk, so it may change or delete
// files there without touching other tests or the shipped sample.
class Program : public ::testing::Test {
 protected:
  Program() : disk(CopySampleDisk(dir / "disk")) {}
  // There is one script file per test, and each call overwrites it. A path returned earlier
  // therefore leads to the newest text, so a run must be over before the next script is written.
  fs::path Script(const std::string& text) const {
    WriteBytes(dir / "script.txt", text);
    return dir / "script.txt";
  }
  // A headless run of the script on the sample disk, in the test's folder.
  Finished RunScript(const std::string& text, std::vector<std::string> more = {}) const {
    // The run's working folder is the test's folder, so relative names in the script or in `more`,
    // such as end.png, are found under dir afterwards.
    std::vector<std::string> args = {"--headless", "--drive", "C=" + disk.string(), "--script", Script(text).string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunZef(args, {}, dir.path());
  }

  // Must stay declared before disk: members are initialized in this order, and the constructor
  // copies the sample into dir to initialize disk.
  TempFolder dir;
  fs::path disk;
};

TEST_F(Program, TheSameScriptGivesTheSameRunByteForByte) {
  const fs::path script = Script(
      "move 100 100\nwait 0.5\nshot one.png\nclick 20 5\nwait 1\nkey Escape\nclick 300 200\n"
      "type hello\nwait 0.5\nshot two.png\n");
  // Both runs share the script and the disk, but each has its own working folder. The relative
  // output names are the same on both command lines and still do not overwrite each other.
  std::vector<std::string> outputs[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path out = dir / ("run" + std::to_string(run));
    fs::create_directory(out);
    const Finished f = RunZef({"--headless", "--drive", "C=" + disk.string(), "--script", script.string(),
                               "--screenshot", "end.png", "--audio-out", "sound.wav", "--port-log", "ports.txt",
                               "--speech-log", "speech.txt"},
                              {}, out);
    // Stops the test here with the program's own message, since comparing the files of a failed
    // run would only hide the cause.
    ASSERT_EQ(f.status, 0) << f.err;
    for (const char* name : {"one.png", "two.png", "end.png", "sound.wav", "ports.txt", "speech.txt"})
      outputs[run].push_back(ReadBytes(out / name));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  // The script did move things: the pointer readout differs between the two shots.
  EXPECT_NE(ReadPngIndices(dir / "run0" / "one.png"), ReadPngIndices(dir / "run0" / "two.png"));
}

// One command line and how it must end; in_stderr is a piece of text that standard error has to
// contain.
struct StatusCase {
  const char* what;
  std::vector<std::string> args;  // DISK and SCRIPT stand for the sample disk and the script
  std::string script;
  int status;
  std::string in_stderr;
};

// The statuses fall into four groups: 0 for a run that ended normally, 1 for a missing mouse, 2
// for options, settings or a script that cannot be used, and 3 for a fatal error of the shell
// itself.
TEST_F(Program, ExitStatuses) {
  // As drive C this folder exists, so the option is accepted, but it has no zefdir.ini, so the
  // failure comes from the shell and not from the option check.
  TempFolder empty;
  const std::vector<StatusCase> cases = {
      {"script ran out", {"--headless", "--drive", "C=DISK", "--script", "SCRIPT"}, "wait 1\n", 0, ""},
      {"no script at all", {"--headless", "--drive", "C=DISK"}, "", 0, ""},
      {"no mouse", {"--headless", "--drive", "C=DISK", "--no-mouse"}, "", 1, ""},
      {"unknown option", {"--headless", "--bogus"}, "", 2, "--bogus"},
      {"stray argument", {"--headless", "disk"}, "", 2, "'disk'"},
      {"bad drive letter", {"--headless", "--drive", "1=DISK"}, "", 2, "--drive"},
      {"missing drive folder", {"--headless", "--drive", "C=/no/such/folder"}, "", 2, "/no/such/folder"},
      {"bad time", {"--headless", "--drive", "C=DISK", "--time", "24:00:00"}, "", 2, "24:00:00"},
      {"bad env", {"--headless", "--drive", "C=DISK", "--env", "=x"}, "", 2, "--env"},
      {"emulator with an open quote", {"--headless", "--drive", "C=DISK", "--dos-emulator", "dosbox -c 'mount"}, "", 2,
       "--dos-emulator leaves a quote open"},
      {"value missing", {"--headless", "--script"}, "", 2, "--script"},
      {"script without headless", {"--drive", "C=DISK", "--script", "SCRIPT"}, "wait 1\n", 2, "--headless"},
      {"bad script line", {"--headless", "--drive", "C=DISK", "--script", "SCRIPT"}, "wait 1\nmove 1\n", 2, "line 2"},
      {"missing script", {"--headless", "--drive", "C=DISK", "--script", "/no/such/script"}, "", 2, "/no/such/script"},
      {"no zefdir.ini", {"--headless", "--drive", "C=" + empty.path().string(), "--script", "SCRIPT"}, "wait 1\n", 3,
       "zef: fatal error 53\n"},
  };
  for (const StatusCase& c : cases) {
    std::vector<std::string> args;
    // Taken by value, because the placeholders are replaced in the copy and the table stays as
    // written.
    for (std::string arg : c.args) {
      // DISK sits inside a longer argument, so it is searched for: "C=DISK" keeps its "C=" and
      // gets the path for the four letters after it. SCRIPT is a whole argument and is compared as
      // one.
      if (const size_t at = arg.find("DISK"); at != std::string::npos) arg.replace(at, 4, disk.string());
      if (arg == "SCRIPT") arg = Script(c.script).string();
      args.push_back(arg);
    }
    const Finished f = RunZef(args);
    EXPECT_EQ(f.status, c.status) << c.what << "\n" << f.err;
    EXPECT_NE(f.err.find(c.in_stderr), std::string::npos) << c.what << ": " << f.err;
    // Everything but status 3 has to end without the shell's fatal error, so a wrong option that
    // slipped through and only failed later would show up here.
    if (c.status != 3) {
      EXPECT_EQ(f.err.find("fatal error"), std::string::npos) << c.what;
    }
  }
}

// zef.conf gives defaults: the command line still adds to them, and a bad line names itself.
TEST_F(Program, ConfigFileGivesDefaultsForTheOptions) {
  // The configuration has its own folder, apart from dir, and reaches the program through
  // XDG_CONFIG_HOME alone.
  TempFolder config;
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config.path().string()};
  const auto conf = [&](const std::string& text) { WriteBytes(config / "zef/zef.conf", text); };
  // WriteBytes does not create folders, so this has to come before the first call of conf.
  fs::create_directories(config / "zef");

  conf("# defaults\n\nno-mouse = yes\ndos-emulator = dosbox\n");
  // Status 1 is the missing mouse. The command line does not ask for it, so it can only come from
  // the file, which also shows that the comment and the blank line were skipped.
  EXPECT_EQ(RunZef({"--headless", "--drive", "C=" + disk.string()}, env).status, 1);

  conf("headless = yes\ntime = 13:05:10\n");
  // There is no --headless here, and a script without it is refused with status 2, so status 0
  // shows that the file supplied it.
  const Finished clock = RunZef({"--drive", "C=" + disk.string(), "--script", Script("wait 0.5\nshot clock.png\n").string()},
                                env, dir.path());
  ASSERT_EQ(clock.status, 0) << clock.err;
  // The file still says 13:05:10. If it won over --time, both pictures would show the same clock
  // and the comparison below would fail.
  const Finished nine = RunZef({"--headless", "--time", "09:00:00", "--drive", "C=" + disk.string(), "--script",
                                Script("wait 0.5\nshot nine.png\n").string()},
                               env, dir.path());
  ASSERT_EQ(nine.status, 0) << nine.err;
  EXPECT_NE(ReadPngIndices(dir / "clock.png"), ReadPngIndices(dir / "nine.png"));

  for (const auto& [text, where] : std::vector<std::pair<std::string, std::string>>{
           {"no-mouse = perhaps\n", "zef.conf:1:"}, {"\nbogus = 1\n", "zef.conf:2:"}, {"no equals\n", "zef.conf:1"},
           {"time = 25:00:00\n", "zef.conf:1:"}, {"version = yes\n", "zef.conf:1:"},
           {"\ndos-emulator = dosbox -exit\\\n", "zef.conf:2: --dos-emulator"}}) {
    conf(text);
    const Finished bad = RunZef({"--headless", "--drive", "C=" + disk.string()}, env);
    EXPECT_EQ(bad.status, 2) << text;
    EXPECT_NE(bad.err.find(where), std::string::npos) << text << bad.err;
    // Asking for the version has to work even while the settings are broken.
    EXPECT_EQ(RunZef({"--version"}, env).status, 0) << text;
  }
}

// The options are only looked for in the help, so its wording may change freely, while the version
// line has to match exactly.
TEST_F(Program, HelpAndVersion) {
  const Finished help = RunZef({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--drive", "--headless", "--script", "--screenshot", "--audio-out", "--port-log", "--speech-log",
                             "--env", "--time", "--no-mouse", "--square-pixels", "--dos-emulator", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const Finished version = RunZef({"--version"});
  EXPECT_EQ(version.status, 0);
  // ZEF_VERSION is a string literal from the build, joined with its neighbours at compile time.
  EXPECT_EQ(version.out, "zef " ZEF_VERSION "\n");
}

TEST_F(Program, NoMouseEndsOnTheTextScreen) {
  const Finished f = RunZef({"--headless", "--drive", "C=" + disk.string(), "--no-mouse", "--screenshot", "end.png"},
                            {}, dir.path());
  ASSERT_EQ(f.status, 1) << f.err;
  // The expected picture is made with the emulated screen itself, by printing one line on a fresh
  // one, so no reference image has to be stored and kept up to date.
  ScreenDevice expected;
  expected.Print("Mouse not found");
  EXPECT_EQ(ReadPngIndices(dir / "end.png"), ShownIndices(expected));
}

TEST_F(Program, AMissingZefdirEndsOnTheErrorScreenWithCode53) {
  TempFolder empty;
  // The text shot stands before the key press, so it is taken while the error screen is still up.
  const fs::path script = Script("shot fatal.txt\nkey x\n");
  const Finished f = RunZef({"--headless", "--drive", "C=" + empty.path().string(), "--script", script.string(),
                             "--screenshot", "end.png"},
                            {}, dir.path());
  // The process ends with 3 for fatal errors in general; the shell's own code, 53, appears only in
  // the texts checked below.
  EXPECT_EQ(f.status, 3);
  EXPECT_NE(f.err.find("zef: fatal error 53\n"), std::string::npos) << f.err;
  EXPECT_NE(ReadBytes(dir / "fatal.txt").find("\nExiting Zef 2 with error code : 53 "), std::string::npos);
  EXPECT_FALSE(ReadPngIndices(dir / "end.png").empty());
}

// Error 62 stays error 62 on the screen; standard error names the file read past its end, and
// says how to mend it when its line feeds stand alone, as in a file written on Linux.
TEST_F(Program, ReadingPastTheEndOfAFileNamesItAndWhatMendsIt) {
  // The item is a new file on the desktop, while the settings file is part of the sample and has
  // to be put back after each case.
  const fs::path item = disk / "zef" / "desktop" / "note.zdi", ini = disk / "zef" / "zef2.ini";
  const std::string sample_ini = ReadBytes(ini);
  std::string lf_ini = sample_ini;
  // Dropping each CR turns "a\r\n" into "a\n", which gives the settings as an editor on Linux
  // would save them.
  lf_ini.erase(std::remove(lf_ini.begin(), lf_ini.end(), '\r'), lf_ini.end());
  // Each case breaks one file. With LF line ends the advice is a command that repairs the file,
  // zef-zdi for an item and sed for the settings; an item that merely lacks [END] is sent to a
  // check instead.
  const struct {
    const char* what;
    fs::path file;
    std::string text;
    std::string told;
  } cases[] = {
      {"an item with LF line ends", item, "[NAME]\nNote\n[END]\n",
       "zef: the shell read past the end of " + item.string() +
           ", whose lines end with LF alone where it wants CR LF: zef-zdi fix " + item.string() +
           " writes it back with CR LF\n"},
      {"an item without [END]", item, "[NAME]\r\nNote\r\n",
       "zef: the shell read past the end of " + item.string() + "; zef-zdi check " + item.string() + " tells why\n"},
      {"settings with LF line ends", ini, lf_ini,
       "zef: the shell read past the end of " + ini.string() +
           ", whose lines end with LF alone where it wants CR LF: sed -i 's/\\r*$/\\r/' " + ini.string() +
           " writes it back with CR LF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(c.file, c.text);
    const Finished f = RunScript("shot fatal.txt\nkey x\n");
    EXPECT_EQ(f.status, 3);
    // Compared whole, so an extra line or advice meant for another case fails too.
    EXPECT_EQ(f.err, "zef: fatal error 62\n" + c.told);
    EXPECT_NE(ReadBytes(dir / "fatal.txt").find("\nExiting Zef 2 with error code : 62 "), std::string::npos);
    // Leaves the disk as it was, so the next case meets only its own broken file. In the settings
    // case there is no item, and removing a file that is not there is no error.
    fs::remove(item);
    WriteBytes(ini, sample_ini);
  }
  // The settings mended as told, the shell starts.
  WriteBytes(ini, lf_ini);
  // The arguments go straight to sed with no shell between, so the quotes shown in the advice are
  // left out here. The pattern replaces any run of CRs at the end of a line, even an empty one,
  // with exactly one, so lines that already end in CR LF do not get a second CR.
  ASSERT_EQ(RunProgram({"sed", "-i", "s/\\r*$/\\r/", ini.string()}).status, 0);
  EXPECT_EQ(ReadBytes(ini), sample_ini);
  EXPECT_EQ(RunScript("wait 1\n").status, 0);
}

TEST_F(Program, TheScreenshotIsWrittenWhateverEndsTheRun) {
  // The shot is the script's last step, so nothing can change the screen between it and the
  // picture written at the end, and the two files have to be identical.
  const Finished f = RunScript("wait 0.5\nshot now.png\n", {"--screenshot", "end.png"});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(ReadBytes(dir / "now.png"), ReadBytes(dir / "end.png"));
}

TEST_F(Program, ATextShotOfTheDesktopIsToldOfOnStandardErrorAndTheScriptGoesOn) {
  const Finished f = RunScript("wait 0.5\nshot desk.txt\nshot desk.png\n");
  EXPECT_EQ(f.status, 0) << f.err;
  // The whole of standard error is this one line; the number 2 counts the script's lines from 1.
  EXPECT_EQ(f.err, "zef: " + (dir / "script.txt").string() +
                       ": line 2: the screen is in graphics mode, so desk.txt has no text to show; nothing written\n");
  EXPECT_FALSE(fs::exists(dir / "desk.txt"));
  // This shot comes after the refused one, so its file shows that the script carried on.
  EXPECT_TRUE(fs::exists(dir / "desk.png"));
}

TEST_F(Program, SoundFileFollowsTheVirtualTimeline) {
  const Finished f = RunScript("wait 2\n", {"--audio-out", "sound.wav"});
  ASSERT_EQ(f.status, 0) << f.err;
  const std::string wav = ReadBytes(dir / "sound.wav");
  // An assertion, not an expectation, because the fixed offsets below would otherwise read beyond
  // the end of a short file.
  ASSERT_GE(wav.size(), 44u);
  // WAV numbers are little-endian. The cast to uint8_t keeps a byte above 127 from turning
  // negative and setting the upper bits. The bytes 44 AC 00 00 give 0xAC44 from the first pair and
  // 0 from the second, which makes 44100.
  const auto u16 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8); };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1u);      // PCM
  EXPECT_EQ(u16(22), 2u);      // stereo
  EXPECT_EQ(u32(24), 44100u);  // frames a second
  EXPECT_EQ(u16(34), 16u);     // bits a sample
  EXPECT_EQ(wav.substr(36, 4), "data");
  // A frame is two channels of 16 bits, so 4 bytes; two seconds are 88200 frames or 352800 bytes.
  const uint32_t frames = u32(40) / 4;
  // The data size in the header has to cover everything after the 44 header bytes, which fails if
  // the header was not brought up to date at the end.
  EXPECT_EQ(u32(40), wav.size() - 44);
  // Two seconds waited, and the little the start-up took before.
  EXPECT_GE(frames, 2u * 44100);
  // Leaves the start-up less than one second of sound.
  EXPECT_LT(frames, 3u * 44100);
}

TEST_F(Program, WithoutADisplayItRunsHeadlessAndWritesTheStartScreen) {
  // DISPLAY and WAYLAND_DISPLAY stand without a value, which removes them for the child. The x11
  // driver is then chosen by name but has no server to reach.
  const Finished windowless = RunZef({"--drive", "C=" + disk.string()},
                                     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, dir.path());
  EXPECT_EQ(windowless.status, 0);
  EXPECT_NE(windowless.err.find("no display"), std::string::npos) << windowless.err;
  EXPECT_NE(windowless.err.find("zef-start.png"), std::string::npos) << windowless.err;
  const Finished headless = RunScript("wait 1\n", {"--screenshot", "headless.png"});
  ASSERT_EQ(headless.status, 0) << headless.err;
  // The two runs may fall in different minutes, hence the clock is left out. Zero also shows that
  // both pictures are whole screens, since anything else gives SIZE_MAX.
  EXPECT_EQ(DifferingOutsideTheClock(ReadPngIndices(dir / "zef-start.png"), ReadPngIndices(dir / "headless.png")), 0u);
}

// As a user meets it: no display, and no video driver chosen. SDL would fall back on a driver that
// shows nothing and the program would run unseen for ever.
TEST_F(Program, WithoutADisplayOrAChosenDriverItSaysSoAndEnds) {
  // Unlike the test above, SDL_VIDEODRIVER is removed as well, so the choice of driver is left to
  // SDL.
  const Finished f = RunZef({"--drive", "C=" + disk.string()}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                            dir.path());
  // A program that kept running would come back as -1 after RunProgram's minute, so this also
  // checks that it ended by itself.
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.err.find("no display"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("zef-start.png"), std::string::npos) << f.err;
  EXPECT_FALSE(ReadPngIndices(dir / "zef-start.png").empty());
}

// Start-up names the display it could not open, in a line of its own, and says nothing else: no
// word of the display libraries' own.
TEST_F(Program, ADisplayThatCannotBeOpenedIsNamed) {
  // Covers X alone, Wayland alone, both and neither; each has its own wording inside the same
  // sentence.
  const struct {
    std::vector<std::string> env;
    const char* told;
  } cases[] = {
      {{"DISPLAY=:9999", "WAYLAND_DISPLAY"}, "the X display :9999 cannot be opened"},
      {{"DISPLAY", "WAYLAND_DISPLAY=wayland-zef-none"}, "the Wayland display wayland-zef-none without XDG_RUNTIME_DIR "
                                                        "cannot be opened"},
      {{"DISPLAY=:9999", "WAYLAND_DISPLAY=wayland-zef-none"},
       "neither the X display :9999 nor the Wayland display wayland-zef-none without XDG_RUNTIME_DIR can be opened"},
      {{"DISPLAY", "WAYLAND_DISPLAY"}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> env = c.env;
    // libdbus, which SDL's tries reach, keeps a buffer for good once a DISPLAY names no server.
    env.insert(env.end(), {"SDL_VIDEODRIVER", "XDG_RUNTIME_DIR", "ASAN_OPTIONS=detect_leaks=0"});
    const Finished f = RunZef({"--drive", "C=" + disk.string()}, env, dir.path());
    EXPECT_EQ(f.status, 0) << c.told << f.err;
    EXPECT_EQ(f.err, std::string("zef: no display to open a window on (") + c.told +
                         ").\nzef: running without a window instead; the start screen goes to zef-start.png\n");
  }
}

// Where the sound library cannot open a device, one line of ours says so, and none of the
// library's own (ALSA's would be several, with an empty configuration).
TEST_F(Program, NoSoundDeviceIsOneLineOfOurs) {
  // --no-mouse makes the windowed run end on its own, with status 1, so no one has to close the
  // window.
  const Finished f = RunZef({"--drive", "C=" + disk.string(), "--no-mouse"},
                            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=/dev/null",
                             "ASAN_OPTIONS=detect_leaks=0"},
                            dir.path());
  EXPECT_EQ(f.status, 1) << f.err;
  // With 0 as the position, rfind can match only at the very start, so this checks how the text
  // begins.
  EXPECT_EQ(f.err.rfind("zef: no sound device (", 0), 0u) << f.err;
  // The reason in the brackets is left unchecked, since it is not the same on every machine.
  EXPECT_TRUE(f.err.ends_with("); the shell runs silent\nzef: Mouse not found\n")) << f.err;
  // The checks of the beginning and the end would let further lines pass between them; exactly two
  // line ends rule that out.
  EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 2) << f.err;
}

// A driver that shows nothing is a display when chosen by name. Without a mouse the window closes
// at once: standard error says why, and says in one line that there is no sound.
TEST_F(Program, InAChosenWindowNoMouseAndNoSoundAreSaid) {
  const Finished f = RunZef({"--drive", "C=" + disk.string(), "--no-mouse"},
                            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=none-such", "ASAN_OPTIONS=detect_leaks=0"},
                            dir.path());
  EXPECT_EQ(f.status, 1) << f.err;
  // The dummy driver was asked for, so the fallback to a run without a window must not happen.
  EXPECT_EQ(f.err.find("no display"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("zef: Mouse not found\n"), std::string::npos) << f.err;
  size_t silent_lines = 0;
  std::istringstream lines(f.err);
  // Each comparison adds 0 or 1, so this counts lines, not mentions: two in the same line would
  // still count as one.
  for (std::string line; std::getline(lines, line);) silent_lines += line.find("runs silent") != std::string::npos;
  EXPECT_EQ(silent_lines, 1u) << f.err;
}

// "out 0226 01", "in 022A AA", and the same followed by " xN" for a run of N.
bool IsPortLogLine(std::string_view l) {
  // Takes capitals only, so a log written with lower-case digits is refused.
  const auto hex = [](std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); });
  };
  if (l.starts_with("in ")) {
    l.remove_prefix(3);
  } else if (l.starts_with("out ")) {
    l.remove_prefix(4);
  } else {
    return false;
  }
  // What is left must begin like "0226 01": four digits, a space, two digits, 7 characters. The
  // length is tested first, which keeps the later accesses within the text.
  if (l.size() < 7 || !hex(l.substr(0, 4)) || l[4] != ' ' || !hex(l.substr(5, 2))) return false;
  const std::string_view run = l.substr(7);
  // A run such as " x12" needs at least one digit after the x and no leading zero; the length is
  // again tested before run[2] is read.
  return run.empty() || (run.size() >= 3 && run.starts_with(" x") && run[2] != '0' &&
                         std::all_of(run.begin() + 2, run.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
}

TEST_F(Program, PortLogHasEveryAccessOfTheCardTheEnvironmentNames) {
  // An empty blaster means that no --env is passed and the default card is expected. The first
  // access is the reset, at the card's base address plus 6, so A240 moves it to 0246.
  for (const auto& [blaster, reset] : {std::pair{"", "out 0226 01"}, std::pair{"A240 I5 D1 T3", "out 0246 01"}}) {
    std::vector<std::string> args = {"--port-log", "ports.txt"};
    if (*blaster) args.insert(args.end(), {"--env", std::string("BLASTER=") + blaster});
    // Opening a menu plays its sound through the card.
    const Finished f = RunScript("click 30 5\nwait 1\n", args);
    ASSERT_EQ(f.status, 0) << f.err;
    std::istringstream log(ReadBytes(dir / "ports.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(log, l);) {
      EXPECT_TRUE(IsPortLogLine(l)) << l;
      lines.push_back(l);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), reset);
    // Equal accesses in a row belong in one line: two of "in 022A AA" are written as "in 022A AA
    // x2", so two neighbouring lines are never the same.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i], lines[i - 1]) << "not folded at line " << i + 1;
  }
}

// Uses the same fixture under its own suite name. These runs get no --drive, so disk stays an
// untouched copy of the sample to compare with at the end.
class DefaultDisk : public Program {};

TEST_F(DefaultDisk, IsTheUsersOwnCopyMadeOnFirstUse) {
  struct Case {
    std::vector<std::string> env;
    fs::path expected;
  };
  // XDG_DATA_HOME decides when it is an absolute path; unset or relative, it gives way to
  // .local/share under HOME. Each case has its own home, so none finds a copy that an earlier one
  // made.
  const std::vector<Case> cases = {
      {{"XDG_DATA_HOME=" + (dir / "xdg").string(), "HOME=" + (dir / "home1").string()}, dir / "xdg" / "zef" / "c"},
      {{"XDG_DATA_HOME", "HOME=" + (dir / "home2").string()}, dir / "home2" / ".local" / "share" / "zef" / "c"},
      {{"XDG_DATA_HOME=relative", "HOME=" + (dir / "home3").string()}, dir / "home3" / ".local" / "share" / "zef" / "c"},
  };
  for (const Case& c : cases) {
    const Finished first = RunZef({"--headless"}, c.env, dir.path());
    ASSERT_EQ(first.status, 0) << c.expected << "\n" << first.err;
    ASSERT_TRUE(fs::is_directory(c.expected)) << c.expected;
    for (const char* file : {"zefdir.ini", "zef/zef2.ini"})
      EXPECT_EQ(ReadBytes(c.expected / file), ReadBytes(fs::path(ZEF_SAMPLE_DISK) / file)) << file;
    // Nothing but the disk itself is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(c.expected.parent_path()), fs::directory_iterator()), 1);

    // The user's changes stay: a second run takes the copy as it is.
    const std::string changed = ReadBytes(c.expected / "zefdir.ini") + "; my own line\r\n";
    // The added line is not in the sample, so a second run that copied the disk again would lose
    // it and be noticed.
    WriteBytes(c.expected / "zefdir.ini", changed);
    const Finished second = RunZef({"--headless"}, c.env, dir.path());
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(ReadBytes(c.expected / "zefdir.ini"), changed);
  }
  // The shipped sample stays as it is.
  EXPECT_EQ(ReadBytes(fs::path(ZEF_SAMPLE_DISK) / "zefdir.ini"), ReadBytes(disk / "zefdir.ini"));
}

}  // namespace
}  // namespace zef::test
