// The main loop starts the screen saver when the idle time is up, and in the hot corner.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "base/shell_state.h"
#include "support/drawing_test.h"

namespace zef {
namespace {

class SaverTriggerTest : public DrawingTest {
 protected:
  SaverTriggerTest() {
    S().settings.shell_directory = "c:\\zef";
    S().settings.saver = "randomblock";
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) M().screen.Pset(x, y, 2 + (x / 3 + y / 2) % 3);
    M().mouse.MoveTo(300, 200);
    MouseShow();
    M().clock.SetStart(10 * 3600);
  }
};

TEST_F(SaverTriggerTest, MainLoopStartsTheSaverByIdleTimeAndInTheHotCorner) {
  const struct {
    float blanktime;
    int16_t hotcorner;
    int x, y;
    bool idle;  // the idle timer is an hour old, else it was set just now
    bool starts;
  } cases[] = {
      {300, -1, 200, 200, true, true},  {300, -1, 200, 200, false, false}, {0, -1, 200, 200, true, false},
      {-1, -1, 200, 200, true, false},  {-1, 1, 639, 0, false, true},      {-1, 0, 639, 0, false, false},
      {-1, 1, 638, 0, false, false},    {-1, 1, 639, 1, false, false},
  };
  for (const auto& c : cases) {
    S().settings.blanktime = c.blanktime;
    S().settings.hotcorner = c.hotcorner;
    M().mouse.MoveTo(c.x, c.y);
    S().loop.last_x = static_cast<int16_t>(c.x);
    S().loop.last_y = static_cast<int16_t>(c.y);
    const double now = M().clock.Timer();
    S().loop.idle_timer = c.idle ? now - 3600 : now;
    // A saver that starts ends at the key, which comes after it has begun.
    for (int pass = 0; pass < 2; ++pass) {
      Input input(tm);
      input.Idle(3).Key('k');
      MainLoopPass();
      EXPECT_EQ(input.done(), c.starts) << c.blanktime << " " << c.hotcorner << " " << c.x << "," << c.y
                                        << " pass " << pass;
      M().keyboard.Clear();
    }
  }
}

}  // namespace
}  // namespace zef
