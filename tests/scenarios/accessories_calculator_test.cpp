// The Calculator reached from the desktop through the system menu, worked with the mouse.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "features/accessories/calculator_display.h"
#include "scenarios/accessories_run.h"
#include "support/test_shell.h"

namespace zef::test {
namespace {

// The system button, then "Calculator" in its menu.
constexpr const char* kOpen = "click 5 5\nwait 0.3\nclick 30 52\nwait 0.3\n";
constexpr const char* kClose = "click 169 128\nwait 0.3\n";
constexpr Area kWindow{20, 120, 180, 272};

// A click on each key, in the middle of what a person sees of it.
std::string Click(std::string_view keys) {
  static constexpr struct {
    char key;
    const char* at;
  } kKeys[] = {{'7', "44 191"}, {'3', "109 235"}, {'2', "77 235"}, {'0', "62 258"},
               {'+', "144 205"}, {'*', "109 170"}, {'/', "77 170"}, {'=', "144 252"}};
  std::string script;
  for (char key : keys)
    for (const auto& k : kKeys)
      if (k.key == key) script += std::string("click ") + k.at + "\n";
  return script;
}

// The display as the shot shows it, drawn on a machine of the test's own.
::testing::AssertionResult Shows(const Page& shot, std::string_view text) {
  TestShell tm;
  M().screen.EnterGraphics();
  return DisplayShows(shot, text);
}

using CalculatorRun = AccessoryRun;

TEST_F(CalculatorRun, OpensFromTheSystemMenuCalculatesAndClosesByItsCloseBox) {
  const Finished f = Run(std::string(kOpen) + "shot open.png\n" + Click("7+3*2=") + "shot sum.png\n" +
                         Click("7/0=") + "shot slip.png\n" + Click("2+3=") + "shot after.png\n" + kClose +
                         "shot closed.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  const Page desk = Shot("desk.png"), open = Shot("open.png");
  // Only the window is new: the menu is gone and the desktop around it stands as it was.
  EXPECT_TRUE(SamePage(open, desk, {kClock, kReadout, kWindow}));
  EXPECT_FALSE(SamePage(open, desk, {kClock, kReadout}));
  EXPECT_TRUE(Shows(open, ""));
  EXPECT_TRUE(Shows(Shot("sum.png"), " 20"));
  EXPECT_TRUE(Shows(Shot("slip.png"), "E"));
  EXPECT_TRUE(Shows(Shot("after.png"), " 5"));
  EXPECT_TRUE(SamePage(Shot("closed.png"), desk, {kClock, kReadout}));
}

}  // namespace
}  // namespace zef::test
