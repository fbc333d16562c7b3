// The window host under a virtual X server, driven as a person would: the pointer moved, Ctrl+F5
// pressed, the window closed. Its screenshot must be the headless one of the same state.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Ctrl+F5 until the screenshot shows what `expected` does outside the clock (the shell redraws the
// readout a moment after the pointer moves); the pixels that still differ in the last one.
size_t ScreenshotsUntil(const std::vector<uint8_t>& expected, const fs::path& capture, int& taken,
                        const std::function<Finished(std::vector<std::string>)>& xdo) {
  size_t differ = SIZE_MAX;
  for (int tries = 0; tries < 10 && differ != 0; ++tries) {
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(xdo({"key", "ctrl+F5"}).status, 0);
    char name[24];
    std::snprintf(name, sizeof name, "zef%04d.png", ++taken);
    const fs::path shot = capture / name;
    for (int i = 0; i < 200 && !fs::exists(shot); ++i) std::this_thread::sleep_for(50ms);
    if (!fs::exists(shot)) return SIZE_MAX;
    differ = DifferingOutsideTheClock(ReadPngIndices(shot), expected);
  }
  return differ;
}

// The program's window once it is there (ten seconds at most), else empty.
std::string ZefWindow(const std::function<Finished(std::vector<std::string>)>& xdo) {
  std::string window;
  for (int i = 0; i < 200 && window.empty(); ++i) {
    const Finished found = xdo({"search", "--name", "^Zef 2$"});
    window = found.out.substr(0, found.out.find('\n'));
    if (window.empty()) std::this_thread::sleep_for(50ms);
  }
  return window;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

Geometry GeometryOf(const std::string& window, const std::function<Finished(std::vector<std::string>)>& xdo) {
  const std::string out = xdo({"getwindowgeometry", "--shell", window}).out;
  const auto value = [&](const std::string& name) {
    const size_t at = out.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + name.size() + 1);
  };
  return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

// Each test on a virtual X server of its own, driven with xdotool.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = FindInPath("Xvfb");
    xdotool = FindInPath("xdotool");
    if (!xvfb || !xdotool) GTEST_SKIP() << "needs Xvfb and xdotool";
    server = std::make_unique<VirtualDisplay>(*xvfb);
    ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
  }
  std::optional<fs::path> xvfb, xdotool;
  std::unique_ptr<VirtualDisplay> server;
};

// The state the window tests reach: the pointer at (200, 100) on the sample desktop, as a headless
// script puts it, its screen in end.png in `headless`.
Finished PointerAtTwoHundredByHundred(const TempFolder& headless, std::vector<std::string> options = {}) {
  WriteBytes(headless / "script.txt", "move 200 100\nwait 1\n");
  options.insert(options.end(), {"--headless", "--drive", "C=" + CopySampleDisk(headless / "disk").string(), "--script",
                                 (headless / "script.txt").string(), "--screenshot", "end.png"});
  return RunZef(options, {}, headless.path());
}

TEST_F(Window, ScreenshotOfTheWindowIsTheHeadlessOne) {

  TempFolder headless;
  const Finished f = PointerAtTwoHundredByHundred(headless);
  ASSERT_EQ(f.status, 0) << f.err;
  const auto expected = ReadPngIndices(headless / "end.png");

  TempFolder dir;
  const fs::path disk = CopySampleDisk(dir / "disk");
  const std::vector<std::string> env = {"DISPLAY=" + server->name(), "SDL_AUDIODRIVER=dummy",
                                        // the X and SDL libraries keep what they allocate to the end
                                        "ASAN_OPTIONS=detect_leaks=0"};
  Process zef({ZEF_BINARY, "--drive", "C=" + disk.string()}, env, dir.path());
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool->string());
    return RunProgram(args, env);
  };

  const std::string window = ZefWindow(xdo);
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

  ASSERT_TRUE(CloseWindow(server->name(), std::stoul(window)));
  EXPECT_EQ(zef.Wait(20s), std::optional<int>(0)) << zef.err();
}

// A speech server that takes connections and never answers them: a socket listening, accepting
// none, so that a client's first request waits for ever.
struct SilentSpeechServer {
  explicit SilentSpeechServer(const fs::path& path) : fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    listening = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd, 4) == 0;
  }
  ~SilentSpeechServer() {
    if (fd >= 0) ::close(fd);
  }
  SilentSpeechServer(const SilentSpeechServer&) = delete;
  SilentSpeechServer& operator=(const SilentSpeechServer&) = delete;
  int fd;
  bool listening = false;
};

// Asked to speak where no speech server runs (none at the address given, none that could be
// started), the window says so in one line and the shell goes on; where the server takes the
// connection and never answers, the shell goes on all the same, and neither a closed window nor
// an ending signal waits for it.
TEST_F(Window, SpeechWithoutAnAnsweringServerHoldsUpNothing) {
  // A headless run leaves the window's speech alone.
  TempFolder headless;
  const Finished f = PointerAtTwoHundredByHundred(headless, {"--speak"});
  ASSERT_EQ(f.status, 0) << f.err;

  struct Case {
    const char* name;
    bool server_listens;
    int ending_signal;  // 0: the window is closed
    size_t lines_said;
  };
  const std::string said = "zef: --speak: no speech server: ";
  // Without the speech library the program finds no server at all: the silent server's cases
  // need the library to reach it.
  void* library = ::dlopen("libspeechd.so.2", RTLD_LAZY);
  if (library) ::dlclose(library);
  for (const Case& c : {Case{"no server", false, 0, 1}, Case{"silent server, window closed", true, 0, 0},
                        Case{"silent server, SIGTERM", true, SIGTERM, 0}}) {
    if (c.server_listens && !library) continue;
    TempFolder dir;
    std::optional<SilentSpeechServer> silent;
    if (c.server_listens) {
      ASSERT_TRUE(silent.emplace(dir / "speech").listening) << c.name;
    }
    const std::vector<std::string> env = {"DISPLAY=" + server->name(), "SDL_AUDIODRIVER=dummy",
                                          "ASAN_OPTIONS=detect_leaks=0",
                                          "SPEECHD_ADDRESS=unix_socket:" + (dir / "speech").string(),
                                          "SPEECHD_CMD=" + (dir / "no-such-program").string()};
    Process zef({ZEF_BINARY, "--speak", "--drive", "C=" + CopySampleDisk(dir / "disk").string()}, env, dir.path());
    const auto xdo = [&](std::vector<std::string> args) {
      args.insert(args.begin(), xdotool->string());
      return RunProgram(args, env);
    };
    const std::string window = ZefWindow(xdo);
    ASSERT_FALSE(window.empty()) << c.name << ": no window; the program said: " << zef.err();
    for (int i = 0; i < 200 && c.lines_said && zef.err().find(said) == std::string::npos; ++i)
      std::this_thread::sleep_for(50ms);

    EXPECT_EQ(xdo({"mousemove", "--window", window, "200", "138"}).status, 0);
    EXPECT_EQ(xdo({"windowfocus", "--sync", window}).status, 0);
    int taken = 0;
    EXPECT_EQ(ScreenshotsUntil(ReadPngIndices(headless / "end.png"), dir / "capture", taken, xdo), 0u) << c.name;
    if (c.ending_signal) {
      ASSERT_EQ(::kill(zef.pid(), c.ending_signal), 0);
    } else {
      ASSERT_TRUE(CloseWindow(server->name(), std::stoul(window)));
    }
    const int status = c.ending_signal ? 128 + c.ending_signal : 0;
    EXPECT_EQ(zef.Wait(20s), std::optional<int>(status)) << c.name << ": " << zef.err();

    std::vector<std::string> speech_lines;
    std::istringstream err(zef.err());
    for (std::string line; std::getline(err, line);) {
      if (line.find("--speak") != std::string::npos) speech_lines.push_back(line);
    }
    ASSERT_EQ(speech_lines.size(), c.lines_said) << c.name << ": " << zef.err();
    for (const std::string& line : speech_lines) {
      EXPECT_TRUE(line.starts_with(said)) << line;
      EXPECT_NE(line.find("apt install speech-dispatcher"), std::string::npos) << line;
    }
  }
  if (!library) GTEST_SKIP() << "a silent speech server needs libspeechd.so.2 (libspeechd2) to be reached";
}

// On a German keyboard the signs of paths and items come with AltGr (ISO_Level3_Shift): typed so
// into the Run dialog they reach the shell as the layout gives them, and the left Alt with a
// letter (a shortcut, not text) types nothing.
TEST_F(Window, AltGrTextOfAGermanLayoutReachesTheRunDialog) {
  const auto setxkbmap = FindInPath("setxkbmap");
  if (!setxkbmap) GTEST_SKIP() << "needs setxkbmap";
  const std::vector<std::string> env = {"DISPLAY=" + server->name(), "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  const Finished layout = RunProgram({setxkbmap->string(), "de"}, env);
  ASSERT_EQ(layout.status, 0) << layout.err;

  TempFolder headless;
  WriteBytes(headless / "script.txt",
             "click 30 5\nwait 0.5\nshot menu.png\nmove 30 82\nwait 0.5\nshot hover.png\nclick 30 82\nwait 0.5\n"
             "shot run.png\ntype \\@[]{}|~\nwait 1\n");
  const Finished f = RunZef({"--headless", "--drive", "C=" + CopySampleDisk(headless / "disk").string(), "--script",
                             (headless / "script.txt").string(), "--screenshot", "end.png"},
                            {}, headless.path());
  ASSERT_EQ(f.status, 0) << f.err;

  TempFolder dir;
  Process zef({ZEF_BINARY, "--drive", "C=" + CopySampleDisk(dir / "disk").string()}, env, dir.path());
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool->string());
    return RunProgram(args, env);
  };
  const std::string window = ZefWindow(xdo);
  ASSERT_FALSE(window.empty()) << "no window; the program said: " << zef.err();
  EXPECT_EQ(xdo({"windowfocus", "--sync", window}).status, 0);
  // File, then Run...: the window shows screen line y at row y * 480 / 350. As a person waits to
  // see what a move or a click did before the next, each step waits for the screen it leads to,
  // however slowly the program under test draws it.
  int taken = 0;
  const auto shows = [&](const char* shot) {
    EXPECT_EQ(ScreenshotsUntil(ReadPngIndices(headless / shot), dir / "capture", taken, xdo), 0u) << shot;
  };
  EXPECT_EQ(xdo({"mousemove", "--window", window, "30", "7"}).status, 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(xdo({"click", "1"}).status, 0);
  shows("menu.png");
  EXPECT_EQ(xdo({"mousemove", "--window", window, "30", "113"}).status, 0);
  shows("hover.png");
  EXPECT_EQ(xdo({"click", "1"}).status, 0);
  shows("run.png");
  // The keys a person presses on this layout for \ @ [ ] { } | ~, and Alt+Q in between.
  const Finished typed = xdo({"key", "--delay", "50", "ISO_Level3_Shift+ssharp", "ISO_Level3_Shift+q", "alt+q",
                              "ISO_Level3_Shift+8", "ISO_Level3_Shift+9", "ISO_Level3_Shift+7", "ISO_Level3_Shift+0",
                              "ISO_Level3_Shift+less", "ISO_Level3_Shift+plus"});
  EXPECT_EQ(typed.status, 0) << typed.err;
  // The pointer rests where the headless click left it.
  EXPECT_EQ(xdo({"mousemove", "--window", window, "30", "113"}).status, 0);
  EXPECT_EQ(ScreenshotsUntil(ReadPngIndices(headless / "end.png"), dir / "capture", taken, xdo), 0u);

  ASSERT_TRUE(CloseWindow(server->name(), std::stoul(window)));
  EXPECT_EQ(zef.Wait(20s), std::optional<int>(0)) << zef.err();
}

// Alt+Enter fills the display and the pointer maps onto the whole of it; Alt+Enter again gives the
// window its size and place back, and the pointer its old mapping. With a window manager that
// makes windows full screen, and on a bare X server, where nobody does.
class FullScreen : public ::testing::TestWithParam<bool> {};

TEST_P(FullScreen, AltEnterFillsTheDisplayAndBackRestoresTheWindow) {
  const bool with_manager = GetParam();
  const auto xvfb = FindInPath("Xvfb");
  const auto xdotool = FindInPath("xdotool");
  const auto evilwm = FindInPath("evilwm");
  if (!xvfb || !xdotool || (with_manager && !evilwm)) GTEST_SKIP() << "needs Xvfb, xdotool and evilwm";
  const VirtualDisplay display(*xvfb, "1280x1024x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::vector<std::string> env = {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool->string());
    return RunProgram(args, env);
  };
  std::unique_ptr<Process> manager;
  if (with_manager) {
    manager = std::make_unique<Process>(std::vector<std::string>{evilwm->string(), "-fn", "fixed"}, env);
    // It is there once it has taken the root window's events: only one client may.
    for (int i = 0; i < 100 && !HasWindowManager(display.name()); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(HasWindowManager(display.name())) << manager->err();
  }

  // The states to reach: the pointer at the middle of the screen, and at (200, 100).
  TempFolder headless;
  WriteBytes(headless / "script.txt", "move 320 175\nwait 1\nshot middle.png\nmove 200 100\nwait 1\nshot corner.png\n");
  const Finished f = RunZef({"--headless", "--drive", "C=" + CopySampleDisk(headless / "disk").string(), "--script",
                             (headless / "script.txt").string()},
                            {}, headless.path());
  ASSERT_EQ(f.status, 0) << f.err;

  TempFolder dir;
  Process zef({ZEF_BINARY, "--drive", "C=" + CopySampleDisk(dir / "disk").string()}, env, dir.path());
  const std::string window = ZefWindow(xdo);
  ASSERT_FALSE(window.empty()) << "no window; the program said: " << zef.err();
  Geometry windowed;
  for (int i = 0; i < 100 && windowed.width != 640; ++i) {
    std::this_thread::sleep_for(50ms);
    windowed = GeometryOf(window, xdo);
  }
  ASSERT_EQ(windowed.width, 640);
  ASSERT_EQ(windowed.height, 480);
  EXPECT_EQ(xdo({"windowfocus", "--sync", window}).status, 0);
  const auto geometry_becomes = [&](const Geometry& wanted) {
    Geometry now;
    for (int i = 0; i < 100 && !(now == wanted); ++i) {
      std::this_thread::sleep_for(50ms);
      now = GeometryOf(window, xdo);
    }
    return now;
  };
  int taken = 0;

  EXPECT_EQ(xdo({"key", "alt+Return"}).status, 0);
  EXPECT_EQ(geometry_becomes({0, 0, 1280, 1024}), (Geometry{0, 0, 1280, 1024}));
  // The middle of the display is the middle of the screen, shown 1280x960 between black bars.
  EXPECT_EQ(xdo({"mousemove", "640", "512"}).status, 0);
  EXPECT_EQ(ScreenshotsUntil(ReadPngIndices(headless / "middle.png"), dir / "capture", taken, xdo), 0u);

  EXPECT_EQ(xdo({"key", "alt+Return"}).status, 0);
  EXPECT_EQ(geometry_becomes(windowed), windowed);
  EXPECT_EQ(xdo({"mousemove", "--window", window, "200", "138"}).status, 0);
  EXPECT_EQ(ScreenshotsUntil(ReadPngIndices(headless / "corner.png"), dir / "capture", taken, xdo), 0u);

  ASSERT_TRUE(CloseWindow(display.name(), std::stoul(window)));
  EXPECT_EQ(zef.Wait(20s), std::optional<int>(0)) << zef.err();
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& with) {
                           return with.param ? "WithAWindowManager" : "OnABareXServer";
                         });

}  // namespace
}  // namespace zef::test
