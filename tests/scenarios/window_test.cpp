// The window host under a virtual X server, driven as a person would: the pointer moved, Ctrl+F5
// pressed, the window closed. Its screenshot must be the headless one of the same state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/png.h"
#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Window, ScreenshotOfTheWindowIsTheHeadlessOne) {
  const auto xvfb = FindInPath("Xvfb");
  const auto xdotool = FindInPath("xdotool");
  if (!xvfb || !xdotool) GTEST_SKIP() << "needs Xvfb and xdotool";
  const VirtualDisplay display(*xvfb);
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

  // The state to reach: the pointer at (200, 100) on the sample desktop, as a script puts it.
  TempFolder headless;
  WriteBytes(headless / "script.txt", "move 200 100\nwait 1\n");
  const Finished f = RunZef({"--headless", "--drive", "C=" + CopySampleDisk(headless / "disk").string(), "--script",
                             (headless / "script.txt").string(), "--screenshot", "end.png"},
                            {}, headless.path());
  ASSERT_EQ(f.status, 0) << f.err;
  const auto expected = ReadPngIndices(headless / "end.png");

  TempFolder dir;
  const fs::path disk = CopySampleDisk(dir / "disk");
  const std::vector<std::string> env = {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                                        // the X and SDL libraries keep what they allocate to the end
                                        "ASAN_OPTIONS=detect_leaks=0"};
  Process zef({ZEF_BINARY, "--drive", "C=" + disk.string()}, env, dir.path());
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool->string());
    return RunProgram(args, env);
  };

  std::string window;
  for (int i = 0; i < 200 && window.empty(); ++i) {
    const Finished found = xdo({"search", "--name", "^Zef 2$"});
    window = found.out.substr(0, found.out.find('\n'));
    if (window.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(window.empty()) << "no window; the program said: " << zef.err();

  // The window shows the 350 lines at 4:3 in 480: window row 138 is screen line 100.
  EXPECT_EQ(xdo({"mousemove", "--window", window, "200", "138"}).status, 0);
  EXPECT_EQ(xdo({"windowfocus", "--sync", window}).status, 0);
  // The shell redraws the readout a moment after the pointer moves: a busy machine may need
  // another screenshot before it shows.
  fs::path shot;
  size_t differ = SIZE_MAX;
  for (int n = 1; n <= 10 && differ != 0; ++n) {
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(xdo({"key", "ctrl+F5"}).status, 0);
    char name[16];
    std::snprintf(name, sizeof name, "zef%04d.png", n);
    shot = dir / "capture" / name;
    for (int i = 0; i < 200 && !fs::exists(shot); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(shot)) << zef.err();
    differ = DifferingOutsideTheClock(ReadPngIndices(shot), expected);
  }
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(ReadPngPalette(shot), ReadPngPalette(headless / "end.png"));

  ASSERT_TRUE(CloseWindow(display.name(), std::stoul(window)));
  EXPECT_EQ(zef.Wait(20s), std::optional<int>(0)) << zef.err();
}

}  // namespace
}  // namespace zef::test
