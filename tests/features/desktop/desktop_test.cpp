/*
 * Draws the desktop from a small disk and checks wallpaper, menu bar, mouse window, icons and
 * labels pixel by pixel, then the error codes for missing or malformed files. WriteDisk sets up
 * the pictures and settings, tests add .zdi items, and DrawDesktop or DrawCode does the drawing.
 * Wallpaper computes what the tile should leave at any pixel, so the other checks can tell
 * untouched ground from drawn parts. The colours are chosen for this: the tile contains neither 0
 * nor the label colour.
 */
#include "features/desktop/desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "machine/errors.h"
#include "support/test_shell.h"

namespace zef {
namespace {

constexpr int kLabel = 4;  // inactivetitlebar
// Inclusive corners of the mouse window. NotWallpaper skips this area because the window covers
// the tile there.
constexpr int kMouseX1 = 525, kMouseY1 = 20, kMouseX2 = 635, kMouseY2 = 55;

// Builds picture text: a line with width and height, then one line of comma-separated values per
// row. The callback gets column before row, both counted from 1.
std::string Bmg(int width, int height, const std::function<int(int, int)>& value) {
  std::string text = std::to_string(width) + "," + std::to_string(height) + "\r\n";
  for (int r = 1; r <= height; ++r) {
    for (int c = 1; c <= width; ++c) text += std::to_string(value(c, r)) + (c < width ? "," : "\r\n");
  }
  return text;
}

// Never 0, so a pixel the tile did not cover stands out, and never the label colour.
int TileValue(int c, int r) {
  // The remainder gives 1 to 14, and moving 4 and above up by one leaves 1 to 15 without 4. Column
  // 1, row 1 gives 8 + 1 = 9, which becomes 10; column 3, row 1 gives 0 + 1 = 1 and stays.
  const int v = (3 * c + 5 * r) % 14 + 1;
  return v >= kLabel ? v + 1 : v;
}
// The diagonal is 16, which is not plotted, so the wallpaper must show through it.
int UnknownValue(int c, int r) { return c == r ? 16 : 12; }

class DesktopTest : public test::ShellTest {
 protected:
  DesktopTest() { WriteDisk(); }

  // The shell directory c:\zef with its pictures and an empty desktop folder.
  void WriteDisk() {
    WriteTile(20, 20);
    tm.WriteFile("zef/ibutton.bmg", "3,2\r\n9,10,11\r\n12,13,14\r\n");
    tm.WriteFile("zef/system/unknown.bmg", Bmg(20, 20, UnknownValue));
    // Removed first so that items from an earlier case do not linger when a test calls this again.
    std::filesystem::remove_all(tm.disk / "zef/desktop");
    std::filesystem::create_directories(tm.disk / "zef/desktop");
    tm.machine.dos.ChDir("c:\\zef");
    Settings& s = tm.shell.settings;
    s.shell_directory = "c:\\zef";
    // Set again on each call because DrawDesktop changes it to "tile.bmg".
    s.background = "tile";
    s.dbox = 7;
    s.bc1 = 15;
    s.bc2 = 8;
    s.activetitlebar = 1;
    s.bartext = 15;
    s.inactivetitlebar = kLabel;
  }

  // Remembers the size as well as writing the file, since Wallpaper works from it. Writing
  // tile.bmg directly would leave the expected pixels out of step.
  void WriteTile(int width, int height) {
    tile_width_ = width;
    tile_height_ = height;
    tm.WriteFile("zef/tile.bmg", Bmg(width, height, TileValue));
  }
  void WriteItem(const std::string& name, const std::string& bytes) { tm.WriteFile("zef/desktop/" + name, bytes); }

  // What the tiled wallpaper puts at a pixel.
  int Wallpaper(int x, int y) const {
    // The pattern repeats every 20 pixels whatever the picture's size. A 25 by 22 picture is cut,
    // so x = 20 shows column 1 again and not column 21; a 7 by 5 one leaves 0 from the eighth
    // pixel to the twentieth.
    const int tx = x % 20, ty = y % 20;
    return tx < tile_width_ && ty < tile_height_ ? TileValue(tx + 1, ty + 1) : 0;
  }
  int At(int x, int y) const { return tm.machine.screen.Point(x, y); }
  static bool InMouseWindow(int x, int y) { return x >= kMouseX1 && x <= kMouseX2 && y >= kMouseY1 && y <= kMouseY2; }

  // Every pixel of the rectangle that is wallpaper; counts the ones that differ.
  int NotWallpaper(int x1, int y1, int x2, int y2) const {
    int differ = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (!InMouseWindow(x, y) && At(x, y) != Wallpaper(x, y)) ++differ;
    return differ;
  }

  // The label box spans (x - 2L, top)..(x + 6L, top + 8) and the screen around it is wallpaper.
  void ExpectLabel(int length, int top) const {
    // For 3 characters the box runs from 24 to 48. From 16 characters on, left is negative, so
    // points off the screen are skipped below.
    const int left = 30 - 2 * length, right = 30 + 6 * length;
    for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {right, top + 8}, {left, top + 8}}) {
      if (x >= 0) {
        EXPECT_EQ(At(x, y), kLabel) << x << "," << y;
      }
    }
    // One point just outside each side. They can be told from the box because the tile never holds
    // kLabel.
    for (const auto& [x, y] : {std::pair{left - 1, top + 4}, {right + 1, top + 4}, {right, top - 1}, {right, top + 9}}) {
      if (x >= 0) {
        EXPECT_NE(At(x, y), kLabel) << x << "," << y;
      }
    }
    // Counts pixels in the bar text colour, 15, to show that the box holds lettering and is not
    // just a filled rectangle.
    int lettering = 0;
    for (int y = top + 1; y <= top + 8; ++y)
      for (int x = std::max(left, 0); x <= right; ++x) lettering += At(x, y) == 15;
    EXPECT_GT(lettering, 0) << top;
  }

  // Turns the outcome into a number: the code of a DosError, or 0 when drawing finished. Other
  // exceptions pass through and fail the test.
  int DrawCode() {
    try {
      DrawDesktop();
    } catch (const DosError& error) {
      return error.code;
    }
    return 0;
  }

  bool PaletteBlack() const {
    for (int i = 0; i < 16; ++i)
      if (!(tm.machine.screen.palette(i) == Rgb{})) return false;
    return true;
  }

  int tile_width_ = 20, tile_height_ = 20;
};

TEST_F(DesktopTest, WallpaperTilesTheTopLeft20By20OfAnyPicture) {
  // An exact fit, a picture too large both ways, one too small both ways and one that is only too
  // short. Rows start at 17 because the menu bar takes 0 to 16.
  for (const auto& [w, h] : {std::pair{20, 20}, {25, 22}, {7, 5}, {20, 12}}) {
    WriteTile(w, h);
    DrawDesktop();
    EXPECT_EQ(NotWallpaper(0, 17, 639, 349), 0) << w << "x" << h;
  }
}

TEST_F(DesktopTest, MenuBarSystemButtonAndBarText) {
  DrawDesktop();
  for (int x = 0; x < 640; ++x) {
    ASSERT_EQ(At(x, 16), 0) << x;
    ASSERT_EQ(At(x, 15), 8) << x;
  }
  // The bar text "File  Edit  Options  Control" covers x 20..243 and rows 3..10 only.
  int text = 0, grey = 0;
  for (int y = 0; y <= 14; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool button = x >= 1 && x <= 3 && y >= 1 && y <= 2;
      const bool in_text = x >= 20 && x <= 243 && y >= 3 && y <= 10;
      if (button) continue;
      if (in_text && At(x, y) == 0) ++text;
      else if (At(x, y) == 7) ++grey;
    }
  }
  EXPECT_GT(text, 0);
  // Each pixel of rows 0 to 14 must be grey or black lettering, apart from the 3 by 2 button: 9600
  // - 6 = 9594. A pixel of another colour, or black outside the text area, lowers the sum.
  EXPECT_EQ(grey + text, 15 * 640 - 6);
  const int button[2][3] = {{9, 10, 11}, {12, 13, 14}};
  // The picture's column and row counts start at 1 and serve directly as screen coordinates, so
  // row 0 and column 0 stay grey.
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(At(c, r), button[r - 1][c - 1]);
}

TEST_F(DesktopTest, MouseWindowFrameAndCloseBox) {
  DrawDesktop();
  const int x1 = kMouseX1, y1 = kMouseY1, x2 = kMouseX2, y2 = kMouseY2;
  // Points are given from the window's corners, so they follow the constants: the light and dark
  // frame edges, the title bar in colour 1, the body in 7, and the ends and centre of the close
  // box's cross. The last two lie just outside and must still be wallpaper.
  const struct {
    int x, y, colour;
  } pixels[] = {
      {x1, y1, 15},          {x2, y1, 15},          {x1, y2 - 1, 15},      {x1, y2, 8},
      {x2, y2, 8},           {x2, y1 + 1, 8},       {x1 + 2, y1 + 2, 8},   {x1 + 2, y1 + 15, 15},
      {x2 - 2, y1 + 15, 15}, {x1 + 3, y1 + 3, 1},   {x2 - 18, y1 + 14, 1}, {x1 + 40, y2 - 5, 7},
      {x2 - 17, y1 + 3, 15}, {x2 - 5, y1 + 14, 8},  {x2 - 13, y1 + 7, 0},  {x2 - 9, y1 + 11, 0},
      {x2 - 13, y1 + 11, 0}, {x2 - 9, y1 + 7, 0},   {x2 - 11, y1 + 9, 0},  {x2 - 12, y1 + 7, 7},
      {x1 - 1, y1, Wallpaper(x1 - 1, y1)},          {x2 + 1, y2, Wallpaper(x2 + 1, y2)},
  };
  for (const auto& p : pixels) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(DesktopTest, FinishedDesktopIsSavedToPageOneAndShownAtOnce) {
  WriteItem("a.zdi", "[NAME]\r\nA\r\n[END]\r\n");
  DrawDesktop();
  const ScreenDevice& screen = tm.machine.screen;
  EXPECT_EQ(screen.drawn_page(), 0);
  EXPECT_EQ(screen.shown_page(), 0);
  EXPECT_EQ(std::memcmp(screen.page(0), screen.page(1), size_t{kScreenWidth} * kScreenHeight), 0);
  // The palette is black while drawing goes on, as the failing cases below show, so the default
  // colours here mean that the end was reached.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(screen.palette(i), kDefaultPalette[i]) << i;
  EXPECT_EQ(tm.shell.settings.background, "tile.bmg");  // the setting keeps the name as drawn
}

TEST_F(DesktopTest, IconsGoDownOneColumnInNameOrder) {
  // Written out of order, so the order on screen cannot come from the order of creation. Icons
  // start at y = 20 and follow 44 pixels apart: a at 20, b at 64, c at 108.
  WriteItem("c.zdi", "[END]\r\n[NAME]\r\nLate\r\n");
  WriteItem("a.zdi", "[NAME]\r\nAb\r\n[ICON]\r\n2,2\r\n1,16\r\n3,5\r\n[ENDICON]\r\n[END]\r\n");
  WriteItem("b.zdi", "[name]\r\nBee\r\nWINDOW\r\n1,10,10,100,100,x,0,16\r\n[end]\r\n");
  DrawDesktop();

  // a: its own picture, two pixels higher than a default one, with a clear pixel.
  EXPECT_EQ(At(31, 19), 1);
  EXPECT_EQ(At(32, 19), Wallpaper(32, 19));
  EXPECT_EQ(At(31, 20), 3);
  EXPECT_EQ(At(32, 20), 5);
  EXPECT_EQ(At(33, 19), Wallpaper(33, 19));
  // The label starts one row below the picture's height: 20 + 2 + 1 = 23 for this picture of two
  // rows.
  ExpectLabel(2, 20 + 2 + 1);

  // b: the default picture from (31, 65), and the label below its 20 rows.
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c) {
      const int expected = UnknownValue(c, r) > 15 ? Wallpaper(30 + c, 64 + r) : UnknownValue(c, r);
      ASSERT_EQ(At(30 + c, 64 + r), expected) << c << "," << r;
    }
  ExpectLabel(3, 64 + 21);

  // c: no name before the end, so the path is the label and there is no picture.
  ExpectLabel(13, 108 + 1);
  EXPECT_EQ(NotWallpaper(31, 100, 60, 108), 0);
}

TEST_F(DesktopTest, HeaderKeywordsMayComeInEitherOrderAfterOtherItems) {
  // The TEXT item before the headers is passed over, and [Icon] shows that the case of a keyword
  // does not matter.
  WriteItem("a.zdi", "TEXT\r\n1,2,3,hi,4,0\r\n[Icon]\r\n1,1\r\n9\r\n[ENDICON]\r\n[NAME]\r\nz\r\n[END]\r\n");
  DrawDesktop();
  EXPECT_EQ(At(31, 19), 9);
  ExpectLabel(1, 20 + 1 + 1);
}

TEST_F(DesktopTest, IconBlockCutShortAfterAnOpaqueValueStopsQuietly) {
  // Promises four values but ends after three. The 3 is read and then dropped without an error,
  // whereas a block that ends after a clear value fails with kInputPastEnd, as a case further down
  // shows.
  WriteItem("a.zdi", "[NAME]\r\nq\r\n[ICON]\r\n2,2\r\n1,2\r\n3\r\n");
  DrawDesktop();
  EXPECT_EQ(At(31, 19), 1);
  EXPECT_EQ(At(32, 19), 2);
  EXPECT_EQ(At(31, 20), Wallpaper(31, 20));  // the last value is not plotted
  ExpectLabel(1, 20 + 2 + 1);
}

TEST_F(DesktopTest, LongLabelStartsLeftOfTheScreenAndIsClipped) {
  // 18 characters put the left edge at 30 - 36 = -6, so column 0 must already show the label. With
  // no picture of its own the item gets the default one, and the label starts at 20 + 21.
  WriteItem("a.zdi", "[NAME]\r\nabcdefghijklmnopqr\r\n[END]\r\n");
  DrawDesktop();
  EXPECT_EQ(At(0, 20 + 21), kLabel);
  EXPECT_EQ(At(0, 20 + 29), kLabel);
  ExpectLabel(18, 20 + 21);
}

TEST_F(DesktopTest, IconsBelowTheScreenAreStillRead) {
  for (char n = '1'; n <= '8'; ++n)
    WriteItem(std::string("i") + n + ".zdi", "[NAME]\r\nn\r\n[ICON]\r\n1,1\r\n2\r\n[ENDICON]\r\n[END]\r\n");
  // Complete at first, so the drawing below must succeed with nine items; only then is the file
  // cut short to show that it is read.
  WriteItem("i9.zdi", "[NAME]\r\nn\r\n[ICON]\r\n1,1\r\n2\r\n[ENDICON]\r\n[END]\r\n");
  DrawDesktop();
  for (int i = 0; i < 8; ++i) {
    // The eighth icon is at 20 + 44 * 7 = 328, and its label ends at row 338, still on the screen.
    const int y = 20 + 44 * i;
    EXPECT_EQ(At(31, y - 1), 2) << i;
    ExpectLabel(1, y + 2);
  }
  // The ninth lies at y = 372: nothing of it shows, yet its file is read.
  WriteItem("i9.zdi", "[NAME]\r\nn\r\n");
  EXPECT_EQ(DrawCode(), err::kInputPastEnd);
}

TEST_F(DesktopTest, OnlyFilesAreIconsAndTheListingLeavesNoFiles) {
  // A folder with the right ending and a file with the wrong one: neither may become an icon.
  std::filesystem::create_directories(tm.disk / "zef/desktop/sub.zdi");
  WriteItem("note.txt", "[NAME]\r\nx\r\n[END]\r\n");
  // Stale listings left in the shell directory. Their contents must not turn into icons, and both
  // files must be gone after the drawing.
  tm.WriteFile("zef/dir.txt", "junk.zdi\r\n");
  tm.WriteFile("zef/tree.txt", "junk\r\n");
  DrawDesktop();
  EXPECT_EQ(NotWallpaper(0, 17, 160, 349), 0);
  EXPECT_FALSE(tm.Exists("zef/dir.txt"));
  EXPECT_FALSE(tm.Exists("zef/tree.txt"));
}

TEST_F(DesktopTest, BadFilesEndInTheirCodesWithThePaletteStillBlack) {
  // The values 99999 and 70000 do not fit a 16-bit integer and give an overflow, while text that
  // stops before the expected value or keyword gives kInputPastEnd.
  const struct {
    const char* file;
    const char* bytes;  // nullptr removes the file
    int code;
  } cases[] = {
      {"zef/tile.bmg", nullptr, err::kFileNotFound},
      {"zef/ibutton.bmg", nullptr, err::kFileNotFound},
      {"zef/tile.bmg", "20,20\r\n99999\r\n", err::kOverflow},
      {"zef/tile.bmg", "20,20\r\n1,2\r\n", err::kInputPastEnd},
      {"zef/desktop/a.zdi", "WINDOW\r\n1,2,3\r\n", err::kInputPastEnd},          // neither [NAME] nor [END]
      {"zef/desktop/a.zdi", "[NAME]\r\nx\r\n", err::kInputPastEnd},              // neither [ICON] nor [END]
      {"zef/desktop/a.zdi", "[NAME]\r\nx\r\n[ICON]\r\n2,2\r\n1,16\r\n", err::kInputPastEnd},  // clear last
      {"zef/desktop/a.zdi", "[NAME]\r\nx\r\n[ICON]\r\n2,70000\r\n", err::kOverflow},
      {"zef/system/unknown.bmg", nullptr, err::kFileNotFound},  // with b.zdi below needing it
  };
  for (const auto& c : cases) {
    // Puts back what the case before removed or damaged, including its a.zdi.
    WriteDisk();
    // Has no picture of its own, so it needs unknown.bmg. It comes after a.zdi in name order, so a
    // bad a.zdi is met first.
    WriteItem("b.zdi", "[NAME]\r\nb\r\n[END]\r\n");
    if (c.bytes)
      tm.WriteFile(c.file, c.bytes);
    else
      std::filesystem::remove(tm.disk / c.file);
    EXPECT_EQ(DrawCode(), c.code) << c.file << " " << (c.bytes ? c.bytes : "missing");
    EXPECT_TRUE(PaletteBlack()) << c.file;
  }
}

}  // namespace
}  // namespace zef
