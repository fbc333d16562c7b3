// The window host's input, on SDL's display-less driver: events pushed as the window system would.
#include "hosts/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hosts/rig/scratch_folder.h"
#include "machine/screen.h"

#include "machine/machine.h"
#include "machine/mouse.h"

// SDL's video start-up may reach the desktop bus, whose library keeps what it allocates to the end
// of the process; that is no leak of ours.

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2\n"; }

namespace zef {
namespace {

SDL_Event ButtonEvent(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = 100;
  event.button.y = 100;
  return event;
}

// A press and its release that arrive together (a tool's click) must still be seen down, and by
// more than one read: a menu reads the button for its pass and then again for the item under the
// pointer. It is let go after about as long as a quick click of a finger.
TEST(WindowHostInput, AClickWithinOneBatchOfEventsLastsAsAQuickClick) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WindowHost host(WindowOptions{});
  Machine machine(host);
  host.Attach(machine);
  int16_t left = 0, right, x, y;
  MouseStatus(left, right, x, y);  // the first events are handled

  SDL_Event down = ButtonEvent(SDL_MOUSEBUTTONDOWN), up = ButtonEvent(SDL_MOUSEBUTTONUP);
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  const uint64_t pushed = host.Micros();
  int reads_down = 0;
  bool released = false;
  uint64_t released_at = 0;
  for (int reads = 0; reads < 1000000 && !released && host.Micros() - pushed < 2000000; ++reads) {
    MouseStatus(left, right, x, y);
    if (left == -1) {
      ++reads_down;
    } else if (reads_down > 0) {
      released = true;
      released_at = host.Micros();
    }
  }
  EXPECT_GE(reads_down, 2) << "the click was lost, or seen by one read only";
  ASSERT_TRUE(released) << "the release was lost";
  EXPECT_GE(released_at - pushed, 40000u);
}

SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// The colour the window shows at (x, y), as 0xRRGGBB.
uint32_t WindowPixel(int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(TheWindow());
  if (!surface || x >= surface->w || y >= surface->h) return 0xDEADBEEF;
  Uint32 pixel;
  std::memcpy(&pixel, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, sizeof pixel);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

void PushMotion(int x, int y) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(TheWindow());
  motion.motion.x = x;
  motion.motion.y = y;
  SDL_PushEvent(&motion);
}

// Frames cost only what changes: none before the shell first waits for input, then the first at
// once, none while nothing changes, the pointer's new place within a frame of its move, and no
// more than one frame a display refresh however often it moves.
TEST(WindowHostFrames, FramesFollowChangesAndTheDisplayRefreshOnly) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WindowHost host(WindowOptions{});
  Machine machine(host);
  host.Attach(machine);
  ASSERT_NE(TheWindow(), nullptr);
  constexpr uint64_t kRefresh = 1000000 / 60;
  machine.screen.EnterGraphics();
  machine.screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 1);
  MouseReset();
  MouseShow();
  const auto run_for = [&](uint64_t micros, auto each) {
    for (const uint64_t until = host.Micros() + micros; host.Micros() < until;) {
      int16_t left, right, x, y;
      MouseStatus(left, right, x, y);
      if (each()) return;
    }
  };
  machine.clock.Timer();
  host.Delay(20000);
  EXPECT_EQ(host.frames_presented(), 0u) << "a frame before the shell waited for its user";
  int16_t left, right, x, y;
  MouseStatus(left, right, x, y);
  ASSERT_EQ(host.frames_presented(), 1u) << "the first frame is not shown when the shell first waits";
  const uint32_t blue = WindowPixel(10, 10);
  ASSERT_NE(blue, 0xDEADBEEFu) << "no window surface";
  EXPECT_NE(blue, 0u);

  run_for(300000, [] { return false; });
  EXPECT_EQ(host.frames_presented(), 1u) << "frames while nothing changed";

  // Window (320, 240) is screen (320, 175): the pointer's tip is its black outline.
  PushMotion(320, 240);
  const uint64_t moved = host.Micros();
  uint64_t shown_at = 0;
  run_for(500000, [&] {
    if (WindowPixel(320, 240) != 0) return false;
    shown_at = host.Micros();
    return true;
  });
  ASSERT_NE(shown_at, 0u) << "the pointer was never shown at its new place";
  EXPECT_LE(shown_at - moved, kRefresh + 5000);
  EXPECT_EQ(machine.mouse.x(), 320);
  EXPECT_EQ(machine.mouse.y(), 175);
  EXPECT_EQ(WindowPixel(10, 10), blue);

  const uint64_t frames_before = host.frames_presented();
  const uint64_t start = host.Micros();
  int step = 0;
  run_for(500000, [&] {
    PushMotion(100 + (++step % 200), 100);
    return false;
  });
  const uint64_t frames = host.frames_presented() - frames_before;
  EXPECT_GE(frames, 10u) << "a moving pointer was not followed";
  EXPECT_LE(frames, (host.Micros() - start) / kRefresh + 1) << "more frames than display refreshes";
}

// A file dragged onto the window from the desktop is put on drive C: as the page puts it.
TEST(WindowHostInput, AFileDroppedOnTheWindowGoesOntoDriveC) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const ScratchFolder disk("zef-window-drop-"), outside("zef-window-drop-host-");
  std::filesystem::create_directories(disk / "zef" / "desktop");
  std::ofstream(disk / "zefdir.ini") << "[zefdir]\r\nc:\\zef\r\n";
  std::ofstream(outside / "My Item.zdi") << "[END]\r\n";
  WindowHost host(WindowOptions{});
  Machine machine(host);
  host.Attach(machine);
  machine.dos.MapDrive('C', disk.path());

  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup((outside / "My Item.zdi").c_str());
  drop.drop.windowID = SDL_GetWindowID(TheWindow());
  ASSERT_EQ(SDL_PushEvent(&drop), 1);
  int16_t left, right, x, y;
  MouseStatus(left, right, x, y);
  EXPECT_TRUE(machine.dos.Exists("C:\\ZEF\\DESKTOP\\MYITEM.ZDI"));
}

}  // namespace
}  // namespace zef
