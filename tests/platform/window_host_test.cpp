// The window host's input, on SDL's display-less driver: events pushed as the window system would.
#include "platform/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine.h"
#include "platform/mouse.h"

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

}  // namespace
}  // namespace zef
