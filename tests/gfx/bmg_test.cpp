/*
 * Draws small pictures, written as numbers in text, and reads the pixels back from the screen. The
 * tests put a picture on the test disk, call DrawBmg with a position or DrawBmgCorner without one,
 * then ask Point for colours or ErrorOf for the error code, 0 when none was raised. Both calls
 * answer a broken picture with the same code, but they part over values of 16 and up.
 */
#include "gfx/bmg.h"

#include <gtest/gtest.h>

#include "machine/errors.h"
#include "support/error_of.h"
#include "support/test_shell.h"

namespace zef {
namespace {

using test::ErrorOf;

class BmgTest : public test::ShellTest {
 protected:
  BmgTest() {
    screen().EnterGraphics();
    screen().FilledBox(0, 0, 639, 349, kGround);
  }
  ScreenDevice& screen() { return tm.machine.screen; }
  static constexpr int kGround = 6;
};

// The extension counts wherever it stands in the name, folders included: "x.BMGS\\pic" stays as it
// is because of its folder, while "pic.bm" falls one letter short and gains it.
TEST_F(BmgTest, NameGainsTheExtensionOnlyWhenItHoldsNoneInAnyCase) {
  const struct {
    const char *given, *used;
  } cases[] = {
      {"pic", "pic.bmg"},         {"PIC.BMG", "PIC.BMG"},         {"pic.Bmg", "pic.Bmg"},
      {"a.bmg.old", "a.bmg.old"}, {"pic.bm", "pic.bm.bmg"},       {"x.BMGS\\pic", "x.BMGS\\pic"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithBmgExtension(c.given), c.used) << c.given;
  }
}

TEST_F(BmgTest, CallersVariableKeepsTheLongerNameSoASecondCallFindsTheSameFile) {
  tm.WriteFile("pic.bmg", "1,1\r\n4\r\n");
  std::string name = "pic";
  name = DrawBmg(name, 0, 0);
  EXPECT_EQ(name, "pic.bmg");
  name = DrawBmgCorner(name);
  EXPECT_EQ(name, "pic.bmg");
  EXPECT_EQ(screen().Point(1, 1), 4);
}

TEST_F(BmgTest, PixelsLandFromOnePastTheCornerAndHighValuesAreClear) {
  // 16 and up are clear whatever their low byte; negative values plot by their low byte.
  tm.WriteFile("p.bmg", "3,2\r\n1,16,-1\r\n300,-252,271\r\n");
  DrawBmg("p", 10, 20);
  // -1 has the low byte 255 and shows as 15; -252 has the low byte 4. 271 has the low byte 15 and
  // still leaves the ground, as it is not negative.
  const int expected[2][3] = {{1, kGround, 15}, {kGround, 4, kGround}};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(screen().Point(10 + c, 20 + r), expected[r - 1][c - 1]) << c << "," << r;
  EXPECT_EQ(screen().Point(10, 21), kGround);
  EXPECT_EQ(screen().Point(11, 20), kGround);
}

TEST_F(BmgTest, CornerPlotsEveryValueAndCoversWhatDrawBmgAtTheOriginCovers) {
  tm.WriteFile("p.bmg", "2,2\r\n16,2\r\n3,255\r\n");
  DrawBmgCorner("p");
  EXPECT_EQ(screen().Point(1, 1), 15);
  EXPECT_EQ(screen().Point(2, 1), 2);
  EXPECT_EQ(screen().Point(1, 2), 3);
  EXPECT_EQ(screen().Point(2, 2), 15);
  EXPECT_EQ(screen().Point(0, 0), kGround);

  tm.WriteFile("q.bmg", "2,2\r\n5,6\r\n7,8\r\n");
  // The values of q.bmg are all below 16, where both calls agree. The area is put back between
  // them, or the second comparison would pass even if DrawBmgCorner drew nothing.
  const Block before = screen().Get(0, 0, 4, 4);
  DrawBmg("q", 0, 0);
  const Block shifted = screen().Get(0, 0, 4, 4);
  screen().Put(0, 0, before);
  DrawBmgCorner("q");
  EXPECT_EQ(screen().Get(0, 0, 4, 4).pixels, shifted.pixels);
}

TEST_F(BmgTest, ValuesMayBeLaidOutInAnyLinesAndNothingAfterTheLastPixelIsRead) {
  tm.WriteFile("p.bmg", "2 2\r\n9\r\n10,11 12\r\nnot a number, and more lines\r\n");
  DrawBmg("p", 100, 100);
  EXPECT_EQ(screen().Point(101, 101), 9);
  EXPECT_EQ(screen().Point(102, 101), 10);
  EXPECT_EQ(screen().Point(101, 102), 11);
  EXPECT_EQ(screen().Point(102, 102), 12);
}

TEST_F(BmgTest, EmptyOrNegativeSizesDrawNothingAndReadNoPixels) {
  // No pixel follows the size, so an attempt to read one would end in kInputPastEnd instead of 0.
  for (const char* header : {"0,5", "5,0", "-3,2", "2,-1"}) {
    tm.WriteFile("p.bmg", std::string(header) + "\r\n");
    EXPECT_EQ(ErrorOf([] { DrawBmg("p", 0, 0); }), 0) << header;
    EXPECT_EQ(ErrorOf([] { DrawBmgCorner("p"); }), 0) << header;
  }
  EXPECT_EQ(screen().Point(1, 1), kGround);
}

TEST_F(BmgTest, BadPicturesEndInTheirErrorCodes) {
  // The overflows are values outside 16 bits: 40000 is above 32767, and -32769 is one below the
  // least.
  const struct {
    const char* bytes;  // nullptr: no file at all
    int code;
  } cases[] = {
      {nullptr, err::kFileNotFound},
      {"2,2\r\n1,2,3\r\n", err::kInputPastEnd},  // one pixel short
      {"3\r\n", err::kInputPastEnd},             // no height
      {"", err::kInputPastEnd},
      {"40000,1\r\n1\r\n", err::kOverflow},
      {"1,1\r\n-32769\r\n", err::kOverflow},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(tm.disk / "p.bmg");
    if (c.bytes) tm.WriteFile("p.bmg", c.bytes);
    EXPECT_EQ(ErrorOf([] { DrawBmg("p", 0, 0); }), c.code) << (c.bytes ? c.bytes : "missing");
    EXPECT_EQ(ErrorOf([] { DrawBmgCorner("p"); }), c.code) << (c.bytes ? c.bytes : "missing");
  }
}

TEST_F(BmgTest, PictureIsClosedAfterDrawing) {
  tm.WriteFile("p.bmg", "1,1\r\n2\r\n");
  const int free_before = tm.machine.dos.FreeFile();
  DrawBmg("p", 0, 0);
  DrawBmgCorner("p");
  EXPECT_EQ(tm.machine.dos.FreeFile(), free_before);
}

TEST_F(BmgTest, PixelsOffTheScreenAreDroppedButAPositionPast16BitsOverflows) {
  tm.WriteFile("p.bmg", "2,1\r\n3,4\r\n");
  // The first pixel lands on 639,0, the second would be column 640. From 32766 the first column is
  // 32767, which still fits, and the second is 32768.
  DrawBmg("p", 638, -1);
  EXPECT_EQ(screen().Point(639, 0), 3);
  EXPECT_EQ(ErrorOf([] { DrawBmg("p", 32766, 0); }), err::kOverflow);
}

}  // namespace
}  // namespace zef
