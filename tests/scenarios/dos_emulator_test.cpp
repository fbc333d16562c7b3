// Real DOS programs handed to a real DOS emulator (Debian's dosbox, in a virtual X server): with
// no emulator set, dosbox as installed runs them, on the drives the shell has, from the Run
// dialog and from the prompt with their arguments.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"
#include "support/page_compare.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A .COM image, hand-assembled (at 100h). It greets, reads up to 16 bytes of D:\IN.TXT, and
// writes C:\ZEF\OUT.TXT, by absolute paths, holding its command tail (the PSP's, at 80h), "|"
// and what it read; then it shows its tail and ends with code 0.
std::string TestProgram() {
  const unsigned char code[] = {
      0xB4, 0x09,                 // mov ah, 09h
      0xBA, 0x69, 0x01,           // mov dx, 169h       ; the greeting
      0xCD, 0x21,                 // int 21h
      0xB8, 0x00, 0x3D,           // mov ax, 3D00h
      0xBA, 0x77, 0x01,           // mov dx, 177h       ; "D:\\IN.TXT"
      0xCD, 0x21,                 // int 21h
      0x89, 0xC3,                 // mov bx, ax
      0xB4, 0x3F,                 // mov ah, 3Fh
      0xB9, 0x10, 0x00,           // mov cx, 16
      0xBA, 0x91, 0x01,           // mov dx, 191h       ; the buffer
      0xCD, 0x21,                 // int 21h
      0x89, 0xC6,                 // mov si, ax
      0xB4, 0x3C,                 // mov ah, 3Ch
      0x31, 0xC9,                 // xor cx, cx
      0xBA, 0x81, 0x01,           // mov dx, 181h       ; "C:\\ZEF\\OUT.TXT"
      0xCD, 0x21,                 // int 21h
      0x89, 0xC7,                 // mov di, ax
      0x89, 0xFB,                 // mov bx, di
      0xB4, 0x40,                 // mov ah, 40h
      0x30, 0xED,                 // xor ch, ch
      0x8A, 0x0E, 0x80, 0x00,     // mov cl, [80h]
      0xBA, 0x81, 0x00,           // mov dx, 81h
      0xCD, 0x21,                 // int 21h
      0x89, 0xFB,                 // mov bx, di
      0xB4, 0x40,                 // mov ah, 40h
      0xB9, 0x01, 0x00,           // mov cx, 1
      0xBA, 0x90, 0x01,           // mov dx, 190h       ; "|"
      0xCD, 0x21,                 // int 21h
      0x89, 0xFB,                 // mov bx, di
      0xB4, 0x40,                 // mov ah, 40h
      0x89, 0xF1,                 // mov cx, si
      0xBA, 0x91, 0x01,           // mov dx, 191h       ; the buffer
      0xCD, 0x21,                 // int 21h
      0x89, 0xFB,                 // mov bx, di
      0xB4, 0x3E,                 // mov ah, 3Eh
      0xCD, 0x21,                 // int 21h
      0xBB, 0x01, 0x00,           // mov bx, 1
      0xB4, 0x40,                 // mov ah, 40h
      0x30, 0xED,                 // xor ch, ch
      0x8A, 0x0E, 0x80, 0x00,     // mov cl, [80h]
      0xBA, 0x81, 0x00,           // mov dx, 81h
      0xCD, 0x21,                 // int 21h
      0xB8, 0x00, 0x4C,           // mov ax, 4C00h
      0xCD, 0x21,                 // int 21h
  };
  return std::string(reinterpret_cast<const char*>(code), sizeof code) +
         std::string("ZEF PROGRAM\r\n$D:\\IN.TXT\0C:\\ZEF\\OUT.TXT\0|", 40);
}

// The file a program made, in whatever letter case the emulator gave its name.
std::optional<fs::path> Made(const fs::path& folder, const std::string& upper_name) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == upper_name) return entry.path();
  }
  return std::nullopt;
}

// A shell with drives C: (the sample disk, the program in C:\ZEF) and D: (IN.TXT), no emulator
// set, and "dosbox" on the PATH: Debian's, through a wrapper that keeps what it said and how it
// ended, so that a run that made nothing says why.
class DosEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    dosbox_ = FindInPath("dosbox");
    const auto xvfb = FindInPath("Xvfb");
    if (!dosbox_ || !xvfb) GTEST_SKIP() << "needs dosbox and Xvfb";
    display_.emplace(*xvfb);
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    disk_ = CopySampleDisk(dir_ / "disk");
    fs::create_directories(dir_ / "d");
    WriteBytes(dir_ / "d" / "in.txt", "from d");
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "config" / "zef");
    WriteBytes(dir_ / "config" / "zef" / "zef.conf", "# no emulator set\n");
    const fs::path wrapper = dir_ / "bin" / "dosbox";
    WriteBytes(wrapper, "#!/bin/sh\n\"" + dosbox_->string() + "\" \"$@\" >\"" + Log().string() +
                            "\" 2>&1\necho \"dosbox ended with $?\" >>\"" + Log().string() + "\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
  }
  fs::path Log() const { return dir_ / "dosbox.log"; }
  std::string EmulatorSaid() const { return fs::exists(Log()) ? ReadBytes(Log()) : "nothing: it never ran"; }
  std::vector<std::string> Arguments(const fs::path& script) const {
    return {"--headless", "--drive", "C=" + disk_.string(), "--drive", "D=" + (dir_ / "d").string(),
            "--script", script.string()};
  }
  std::vector<std::string> Environment() const {
    const char* path = std::getenv("PATH");
    return {
        "DISPLAY=" + display_->name(), "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
        "HOME=" + (dir_ / "home").string(),  // where dosbox writes its own configuration
        "SDL_AUDIODRIVER=dummy",             // no sound device here
        "PATH=" + (dir_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
    };
  }
  // What the program wrote, once it has: nothing after a minute.
  std::optional<std::string> AwaitOutput() const {
    for (int i = 0; i < 600; ++i) {
      if (const auto made = Made(disk_ / "zef", "OUT.TXT"); made && fs::file_size(*made) > 0) return ReadBytes(*made);
      std::this_thread::sleep_for(milliseconds(100));
    }
    return std::nullopt;
  }
  // The emulator's window on the virtual display, if it has one.
  std::string EmulatorWindow() const {
    const Finished f = RunProgram({"xdotool", "search", "--class", "dosbox"}, {"DISPLAY=" + display_->name()});
    return f.status == 0 ? f.out.substr(0, f.out.find('\n')) : std::string();
  }

  TempFolder dir_;
  fs::path disk_;
  std::optional<fs::path> dosbox_;
  std::optional<VirtualDisplay> display_;
};

TEST_F(DosEmulator, FromTheRunDialogDosboxRunsTheProgramOnTheShellsDrivesAndTheDesktopComesBack) {
  // DOS loads a file without the EXE signature as a .COM image, whatever its name; the Run
  // dialog starts programs whose names end in .exe.
  WriteBytes(disk_ / "zef" / "prog.exe", TestProgram());
  // File, Run..., the program's name. The emulator runs in real time while the shell's clock
  // goes on with its polls, about as fast: the long wait gives it time, and costs nothing once
  // the program has ended.
  WriteBytes(dir_ / "script.txt",
             "wait 0.5\nshot desk.png\nclick 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype prog.exe\nkey Enter\n"
             "wait 30\nshot end.png\n");
  const Finished f = RunZef(Arguments(dir_ / "script.txt"), Environment(), dir_.path());
  ASSERT_EQ(f.status, 0) << f.out << f.err;

  const std::optional<fs::path> made = Made(disk_ / "zef", "OUT.TXT");
  ASSERT_TRUE(made) << "the program made no file; the run said:\n"
                    << f.out << f.err << "\nthe emulator said:\n" << EmulatorSaid();
  // Written through C:\ZEF from the drive's root, with what it read on D:; no arguments.
  EXPECT_EQ(ReadBytes(*made), "|from d");
  // The desktop is back, redrawn; only the clock and the pointer's readout have moved on.
  constexpr Area kClock{495, 0, 590, 11}, kReadout{527, 40, 633, 50};
  EXPECT_TRUE(SamePage(ReadPngIndices(dir_ / "end.png"), ReadPngIndices(dir_ / "desk.png"), {kClock, kReadout}));
}

TEST_F(DosEmulator, AtThePromptTheProgramGetsItsArgumentsAndItsScreenStaysUntilAKey) {
  if (!FindInPath("xdotool")) GTEST_SKIP() << "needs xdotool";
  WriteBytes(disk_ / "zef" / "prog.com", TestProgram());
  // File, DOS Shell, then the program with its arguments; the script's wait passes while the
  // emulator runs, in real time, and at once when the prompt is back.
  WriteBytes(dir_ / "script.txt",
             "wait 0.5\nclick 5 5\nwait 0.3\nclick 30 42\nwait 0.5\ntype prog.com one \"two\"\nkey Enter\nwait 600\n"
             "shot after.txt\n");
  std::vector<std::string> argv = {ZEF_BINARY};
  const std::vector<std::string> args = Arguments(dir_ / "script.txt");
  argv.insert(argv.end(), args.begin(), args.end());
  Process zef(argv, Environment(), dir_.path());

  const std::optional<std::string> written = AwaitOutput();
  ASSERT_TRUE(written) << "the program made no file; the run said:\n"
                       << zef.out() << zef.err() << "\nthe emulator said:\n" << EmulatorSaid();
  // The tail as DOS hands it over, quotes and all.
  EXPECT_EQ(*written, " one \"two\"|from d");
  // The program has ended, and its screen waits for a key: the emulator and its window stay.
  std::this_thread::sleep_for(milliseconds(1500));
  const std::string window = EmulatorWindow();
  ASSERT_FALSE(window.empty()) << "the emulator went with the program; it said:\n" << EmulatorSaid();
  EXPECT_EQ(EmulatorSaid().find("dosbox ended"), std::string::npos);
  ASSERT_FALSE(zef.Wait(milliseconds(0))) << "the shell went on without the emulator: " << zef.out() << zef.err();
  // A key in its window, and it ends.
  const Finished key =
      RunProgram({"xdotool", "windowfocus", "--sync", window, "key", "space"}, {"DISPLAY=" + display_->name()});
  ASSERT_EQ(key.status, 0) << key.err;
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = EmulatorSaid().find("dosbox ended with 0") != std::string::npos;
    if (!ended) std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_TRUE(ended) << EmulatorSaid();
  // And the prompt is back, the command line still on its screen.
  ASSERT_EQ(zef.Wait(milliseconds(30000)), 0) << zef.out() << zef.err();
  const std::string after = ReadBytes(dir_ / "after.txt");
  const size_t typed = after.find("C:\\ZEF>prog.com one \"two\"");
  ASSERT_NE(typed, std::string::npos) << after;
  EXPECT_NE(after.find("\nC:\\ZEF>", typed + 1), std::string::npos) << after;
}

}  // namespace
}  // namespace zef::test
