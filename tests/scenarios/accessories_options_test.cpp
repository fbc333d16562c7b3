// The Options dialog reached from the desktop through the Options menu, as a person works it.
#include <gtest/gtest.h>

#include <string>

#include "scenarios/accessories_run.h"

namespace zef::test {
namespace {

// The Options title, then "Options..." in its menu.
constexpr const char* kOpenDialog = "click 130 5\nclick 150 23\nwait 0.3\n";
// The wait after OK leaves the dialog time to close and the desktop time to be redrawn before the
// next shot.
constexpr const char* kOk = "click 390 253\nwait 0.5\n";

using OptionsRun = AccessoryRun;

TEST_F(OptionsRun, TheBlankTimeChangedOnTheScreenSaverPageIsWrittenBack) {
  const Finished f = Run(std::string(kOpenDialog) + "shot dialog.png\nclick 320 80\nclick 325 140\nclick 325 140\n" +
                         kOk + "shot end.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  // Each click at 325 140 adds 60, so two of them take the blank time from 300 to 420. The whole
  // file is compared, so the other lines have to come back byte for byte. The number is written
  // with a blank after the equals sign, a wallpaper name without one.
  EXPECT_EQ(Ini(), IniWith("blanktime=300", "Blanktime= 420"));
  EXPECT_FALSE(SamePage(Shot("dialog.png"), Shot("desk.png"), {kClock, kReadout}));
  EXPECT_TRUE(SamePage(Shot("end.png"), Shot("desk.png"), {kClock, kReadout}));
}

TEST_F(OptionsRun, AWallpaperChosenInTheDialogIsTheOneTheNextStartDraws) {
  const Finished f = Run(std::string(kOpenDialog) + "click 250 175\ntype hills.bmg\nkey Enter\nwait 0.3\n" + kOk +
                         "shot end.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(Ini(), IniWith("background=weave", "Background=hills.bmg"));
  // Both pages are read into memory now, because the next Run writes a new desk.png over this one.
  const Page weave = Shot("desk.png"), chosen = Shot("end.png");
  EXPECT_FALSE(SamePage(chosen, weave, {kClock, kReadout}));

  // An empty script still takes desk.png, here the desktop as a fresh start draws it from the
  // saved settings.
  const Finished next = Run("");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(SamePage(chosen, Shot("desk.png"), {kClock, kReadout}));
}

TEST_F(OptionsRun, ABlankTimeAndAWallpaperChangedInOneDialogAreBothKept) {
  // The click at 230 80 turns back from the screen saver page to the one with the wallpaper.
  const Finished f = Run(std::string(kOpenDialog) + "click 320 80\nclick 325 140\nclick 230 80\n" +
                         "click 250 175\ntype hills.bmg\nkey Enter\nwait 0.3\n" + kOk + "shot end.png\n");
  ASSERT_EQ(f.status, 0) << f.err;
  // IniWith starts from the sample's settings, so the second change is laid over the first with
  // WithLine.
  EXPECT_EQ(Ini(), WithLine(IniWith("background=weave", "Background=hills.bmg"), "blanktime=300", "Blanktime= 360"));
  const Page chosen = Shot("end.png");
  EXPECT_FALSE(SamePage(chosen, Shot("desk.png"), {kClock, kReadout}));

  const Finished next = Run("");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(SamePage(chosen, Shot("desk.png"), {kClock, kReadout}));
}

}  // namespace
}  // namespace zef::test
