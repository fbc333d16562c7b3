// The printer setup reached from the desktop through the Options menu, as a person works it.
#include <gtest/gtest.h>

#include <string>

#include "scenarios/accessories_run.h"

namespace zef::test {
namespace {

// The Options title, then "Printer" in its menu.
constexpr const char* kOpenSetup = "click 130 5\nclick 150 33\nwait 0.3\n";
constexpr const char* kOk = "click 390 243\nwait 0.5\n";
// The middle of each option button: black under the dot of the one chosen, white in the other.
constexpr int kButtonX = 236, kColourY = 134, kBlackAndWhiteY = 152;

using PrinterRun = AccessoryRun;

TEST_F(PrinterRun, TheKindChosenIsWrittenBackAndShownNextTime) {
  const Finished f = Run(std::string(kOpenSetup) + "shot setup.png\nclick 330 152\nwait 0.3\nshot chosen.png\n" +
                         kOk + "shot end.png\n" + kOpenSetup + "shot again.png\n" + kOk);
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(Ini(), IniWith("printcolor=1", "Printcolor= 0"));
  const struct {
    const char* shot;
    int colour, black_and_white;
  } shots[] = {{"setup.png", 0, 15}, {"chosen.png", 15, 0}, {"again.png", 15, 0}};
  for (const auto& s : shots) {
    const Page page = Shot(s.shot);
    EXPECT_EQ(At(page, kButtonX, kColourY), s.colour) << s.shot;
    EXPECT_EQ(At(page, kButtonX, kBlackAndWhiteY), s.black_and_white) << s.shot;
  }
  EXPECT_TRUE(SamePage(Shot("end.png"), Shot("desk.png"), {kClock, kReadout}));
}

}  // namespace
}  // namespace zef::test
