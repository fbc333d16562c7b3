#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/settings.h"
#include "features/desktop/desktop.h"
#include "gfx/bmg.h"
#include "support/test_shell.h"

namespace zef {
namespace {

// The disk that ships: its settings, pictures and desktop items must all read cleanly.
class SampleDiskTest : public test::ShellTest {
 protected:
  SampleDiskTest() {
    std::filesystem::copy(ZEF_SAMPLE_DISK, tm.disk, std::filesystem::copy_options::recursive);
    ReadSettings();
  }
};

TEST_F(SampleDiskTest, DesktopShowsALabelledIconForEveryItem) {
  DrawDesktop();
  const int items = tm.shell.dir.FileCount;
  EXPECT_GE(items, 4);
  EXPECT_LE(items, 6);
  for (int i = 0; i < items; ++i) {
    // Every item's picture is 20 rows high, so its label box starts 21 rows below y.
    const int y = 20 + 44 * i;
    EXPECT_EQ(tm.machine.screen.Point(30, y + 21), tm.shell.settings.inactivetitlebar) << tm.shell.dir.FileNames[i + 1];
  }
}

TEST_F(SampleDiskTest, PicturesTheShellNamesAreThereAndEveryPictureDraws) {
  for (const char* name : {"ibutton", "printer", "system\\error", "system\\unknown", "system\\z1", "system\\z2",
                           "system\\z3"}) {
    EXPECT_NO_THROW(DrawBmg(name, 100, 100)) << name;
  }
  int pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tm.disk / "zef")) {
    if (entry.path().extension() != ".bmg") continue;
    std::string name = std::filesystem::relative(entry.path(), tm.disk / "zef").string();
    std::replace(name.begin(), name.end(), '/', '\\');
    EXPECT_NO_THROW(DrawBmg(name, 0, 0)) << name;
    ++pictures;
  }
  EXPECT_GE(pictures, 8);
}

}  // namespace
}  // namespace zef
