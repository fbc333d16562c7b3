// A real DOS program handed to a real DOS emulator (Debian's dosbox, in a virtual X server) from
// the Run dialog, with the emulator's setting as a person writes it in zef.conf.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"
#include "support/page_compare.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

// A .COM image, hand-assembled (at 100h), that creates MADE.TXT holding "ZEF" and ends:
std::string MakeFileProgram() {
  const unsigned char code[] = {
      0xB4, 0x3C,              // mov ah, 3Ch        ; create a file
      0x31, 0xC9,              // xor cx, cx         ; with no attributes
      0xBA, 0x20, 0x01,        // mov dx, 120h       ; named at 120h
      0xCD, 0x21,              // int 21h
      0x72, 0x10,              // jc 11Bh            ; no file: just end
      0x89, 0xC3,              // mov bx, ax         ; its handle
      0xB4, 0x40,              // mov ah, 40h        ; write
      0xB9, 0x03, 0x00,        // mov cx, 3          ; three bytes
      0xBA, 0x29, 0x01,        // mov dx, 129h       ; from 129h
      0xCD, 0x21,              // int 21h
      0xB4, 0x3E,              // mov ah, 3Eh        ; close it
      0xCD, 0x21,              // int 21h
      0xB8, 0x00, 0x4C,        // 11Bh: mov ax, 4C00h ; end with code 0
      0xCD, 0x21,              // int 21h
  };
  return std::string(reinterpret_cast<const char*>(code), sizeof code) + std::string("MADE.TXT\0ZEF", 12);
}

// The file the program made, in whatever letter case the emulator gave its name.
std::optional<fs::path> Made(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "MADE.TXT") return entry.path();
  }
  return std::nullopt;
}

TEST(DosEmulator, AProgramRunFromTheRunDialogRunsInDosboxAndTheDesktopComesBack) {
  const auto dosbox = FindInPath("dosbox");
  const auto xvfb = FindInPath("Xvfb");
  if (!dosbox || !xvfb) GTEST_SKIP() << "needs dosbox and Xvfb";
  const VirtualDisplay display(*xvfb);
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

  TempFolder dir;
  const fs::path disk = CopySampleDisk(dir / "disk");
  // DOS loads a file without the EXE signature as a .COM image, whatever its name; the Run
  // dialog starts programs whose names end in .exe.
  WriteBytes(disk / "zef" / "mkfile.exe", MakeFileProgram());
  fs::create_directories(dir / "config" / "zef");
  // The emulator as the person names it, through a wrapper that keeps what it said and how it
  // ended, so that a run that made nothing says why.
  const fs::path wrapper = dir / "dosbox-logged";
  WriteBytes(wrapper, "#!/bin/sh\n\"" + dosbox->string() + "\" \"$@\" >\"" + (dir / "dosbox.log").string() +
                          "\" 2>&1\necho \"dosbox ended with $?\" >>\"" + (dir / "dosbox.log").string() + "\"\n");
  fs::permissions(wrapper, fs::perms::owner_all);
  WriteBytes(dir / "config" / "zef" / "zef.conf", "dos-emulator = " + wrapper.string() + " -exit\n");
  // File, Run..., the program's name. The emulator runs in real time while the shell's clock
  // goes on with its polls, about as fast: the long wait gives it time, and costs nothing once
  // the program has ended.
  WriteBytes(dir / "script.txt",
             "wait 0.5\nshot desk.png\nclick 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype mkfile.exe\nkey Enter\n"
             "wait 30\nshot end.png\n");
  const std::vector<std::string> env = {
      "DISPLAY=" + display.name(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
      "HOME=" + (dir / "home").string(),  // where dosbox writes its own configuration
      "SDL_AUDIODRIVER=dummy",            // no sound device here
  };
  const Finished f =
      RunZef({"--headless", "--drive", "C=" + disk.string(), "--script", (dir / "script.txt").string()}, env, dir.path());
  ASSERT_EQ(f.status, 0) << f.out << f.err;

  const std::optional<fs::path> made = Made(disk / "zef");
  ASSERT_TRUE(made) << "the program made no file; the run said:\n"
                    << f.out << f.err << "\nthe emulator said:\n"
                    << (fs::exists(dir / "dosbox.log") ? ReadBytes(dir / "dosbox.log") : "nothing: it never ran");
  EXPECT_EQ(ReadBytes(*made), "ZEF");
  // The desktop is back, redrawn; only the clock and the pointer's readout have moved on.
  constexpr Area kClock{495, 0, 590, 11}, kReadout{527, 40, 633, 50};
  EXPECT_TRUE(SamePage(ReadPngIndices(dir / "end.png"), ReadPngIndices(dir / "desk.png"), {kClock, kReadout}));
}

}  // namespace
}  // namespace zef::test
