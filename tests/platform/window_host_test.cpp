// The window host's input, on SDL's display-less driver: events pushed as the window system would.
#include "platform/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine.h"
#include "platform/mouse.h"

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

// A press and its release that arrive together must still be seen down by one read of the pointer.
TEST(WindowHostInput, AClickWithinOneBatchOfEventsIsSeenDownOnce) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WindowHost host(WindowOptions{});
  Machine machine(host);
  int16_t left = 0, right, x, y;
  MouseStatus(left, right, x, y);  // the first events are handled

  SDL_Event down = ButtonEvent(SDL_MOUSEBUTTONDOWN), up = ButtonEvent(SDL_MOUSEBUTTONUP);
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  int reads_down = 0, reads = 0;
  for (; reads < 2000 && reads_down == 0; ++reads) {
    MouseStatus(left, right, x, y);
    if (left == -1) ++reads_down;
    SDL_Delay(0);
  }
  EXPECT_EQ(reads_down, 1) << "the click was lost";
  MouseStatus(left, right, x, y);
  EXPECT_EQ(left, 0) << "the release was lost";
}

}  // namespace
}  // namespace zef
