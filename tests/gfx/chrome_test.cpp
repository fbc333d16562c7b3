#include "gfx/chrome.h"

#include <gtest/gtest.h>

#include "gfx/frames.h"
#include "machine/ega_colours.h"
#include "machine/errors.h"
#include "support/error_of.h"
#include "support/test_shell.h"

namespace zef {
namespace {

using test::ErrorOf;

class AppWindowTest : public test::ShellTest {
 protected:
  AppWindowTest() {
    screen().EnterGraphics();
    Settings& s = tm.shell.settings;
    s.dbox = kCyan;
    s.bc1 = kYellow;
    s.bc2 = kMagenta;
    s.activetitlebar = kBlue;
    s.bartext = kLightRed;
  }
  ScreenDevice& screen() { return tm.machine.screen; }
};

// The client frame comes before the title bar: in a window too short to hold both, the title
// groove's left line lies over the client frame's bottom line where they cross.
TEST_F(AppWindowTest, TheTitleBarLiesOverTheClientFrameOfAShortWindow) {
  const int16_t left = 100, top = 60, right = 300;
  for (const int16_t height : {int16_t{4}, int16_t{10}, int16_t{16}}) {
    screen().EnterGraphics();
    const auto bottom = static_cast<int16_t>(top + height);
    DrawAppWindow(left, top, right, bottom, "", kGreen);
    EXPECT_EQ(screen().Point(left + 2, bottom - 2), kMagenta) << height << ": the groove's left line, in bc2";
  }
}

// Every figure of an application window is a 16-bit sum; the one past -32768..32767 nearest to a
// corner decides where the overflow starts. A dialog's edges are not: it may end on row -32768.
TEST_F(AppWindowTest, SixteenBitFiguresOverflowAtTheirReach) {
  const struct {
    const char* what;
    int16_t left, top, right, bottom;
    int error;
  } cases[] = {
      {"the title at left + 5 fits", 32762, 0, 400, 100, 0},
      {"the title at left + 5 overflows", 32763, 0, 400, 100, err::kOverflow},
      {"the dark groove line at top + 34 fits", 0, 32733, 400, 32767, 0},
      {"the dark groove line at top + 34 overflows", 0, 32734, 400, 32767, err::kOverflow},
      {"the title bar's end at right - 4 fits", 0, 0, -32764, 100, 0},
      {"the title bar's end at right - 4 overflows", 0, 0, -32765, 100, err::kOverflow},
      {"the client area's bottom at bottom - 3 fits", 0, 0, 400, -32765, 0},
      {"the client area's bottom at bottom - 3 overflows", 0, 0, 400, -32766, err::kOverflow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { DrawAppWindow(c.left, c.top, c.right, c.bottom, "", kGreen); }), c.error) << c.what;
  EXPECT_EQ(ErrorOf([] { DrawWindow(100, 60, 300, -32768, ""); }), 0);
}

}  // namespace
}  // namespace zef
