#include "app/main_loop.h"

#include <string_view>

#include "base/shell_state.h"
#include "features/accessories/screen_saver.h"
#include "features/desktop/menus.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "widgets/keyboard_reach.h"
#include "widgets/pointer_readout.h"

namespace zef {

namespace {

constexpr int16_t kClockX = 495, kClockTextY = 3, kClockBottom = 11;
constexpr int16_t kHotCornerX = 639, kHotCornerY = 0;

void DrawClock() {
  MainLoop& loop = S().loop;
  // The text is made only when the second moved on: this runs on every pass of the loop.
  const uint32_t second = M().clock.Second();
  if (second == loop.clock_second) return;
  loop.clock_second = second;
  loop.last_clock = ClockText(second);
  const auto right = static_cast<int>(kClockX + 8 * loop.last_clock.size());
  M().screen.FilledBox(kClockX, 0, right, kClockBottom, kLightGray);
  DrawText(loop.last_clock, kClockX, kClockTextY, kBlack);
}

}  // namespace

std::string ClockText() { return ClockText(M().clock.Second()); }

std::string ClockText(uint32_t second) {
  const std::string time = Clock::TimeTextOf(second);
  std::string hours = time.substr(0, 2);
  std::string_view suffix = "am";
  // A text comparison, so noon itself stays "am".
  if (hours > "12") {
    suffix = "pm";
    hours = std::string(1, ' ').append(std::to_string(std::stoi(hours) - 12));
  }
  return hours + time.substr(time.size() - 6) + std::string(suffix);
}

bool IdleTimeUp(double now) {
  const double blanktime = S().settings.blanktime;
  return now - S().loop.idle_timer >= blanktime && blanktime > 0;
}

namespace {

// The first tick at which the loop would do something without input: the clock's next second,
// or the saver's start if that comes sooner.
uint32_t NextChangeTick() {
  const uint32_t next_second = Clock::FirstTickOf(S().loop.clock_second + 1);
  // The idle time only grows as the ticks go on, so one look tells whether it runs out this second.
  if (next_second == 0 || !IdleTimeUp(Clock::TimerOf(next_second - 1))) return next_second;
  for (uint32_t tick = M().clock.last_ticks() + 1; tick < next_second; ++tick)
    if (IdleTimeUp(Clock::TimerOf(tick))) return tick;
  return next_second;
}

}  // namespace

void MainLoopPass() {
  MainLoop& loop = S().loop;
  Clock& clock = M().clock;
  // What the loop calls runs its own polls and watches the clock its own way.
  bool called_out = false;
  const auto call_out = [&](void (*routine)()) {
    clock.WatchEveryTick();
    called_out = true;
    routine();
  };
  MouseStatus(loop.left, loop.right, loop.x, loop.y);

  // A press anywhere counts as activity, not only one that lands on a menu title.
  if (loop.left == -1) {
    call_out(MenuBarClick);
    loop.idle_timer = clock.Timer();
  }

  // With keyboard reach on, F10 opens the menu bar; other keys at the desktop are dropped.
  if (KeyboardReach() && IsExtended(ReachKey(), key::kF10)) {
    call_out(MenuBarKeys);
    loop.idle_timer = clock.Timer();
  }

  if (loop.x == kHotCornerX && loop.y == kHotCornerY && S().settings.hotcorner > 0) {
    loop.idle_timer = clock.Timer();
    call_out(ScreenSaver);
  }

  DrawClock();

  if (loop.x != loop.last_x || loop.y != loop.last_y) {
    loop.idle_timer = clock.Timer();
    PointerReadout();
  }
  loop.last_x = loop.x;
  loop.last_y = loop.y;

  // The saver leaves the idle timer alone, so it starts again at once unless the pointer moved.
  if (IdleTimeUp(clock.Timer())) call_out(ScreenSaver);

  // Until the clock shows another second or the saver is due, only input changes what this
  // loop does, so the host may rest until then. After a call the next pass starts as it would
  // have, the clock watched.
  if (!called_out) clock.QuietUntilTick(NextChangeTick());
}

}  // namespace zef
