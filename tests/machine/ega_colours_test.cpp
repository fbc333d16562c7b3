/*
 * Looks up each colour constant in the palette of a newly built ScreenDevice, which nothing has
 * changed, and compares the entry with the expected RGB value.
 */
#include "machine/ega_colours.h"

#include <gtest/gtest.h>

#include "machine/screen.h"

namespace zef {
namespace {

// Each name shows as the colour it says on the default palette.
TEST(EgaColoursTest, EachNameIsItsColourOnTheDefaultPalette) {
  // The first eight use 0x00 and 0xAA, and the last eight are the same colours with 0x55 added to
  // each part. Brown is the exception: its green is 0x55, where the pattern would give 0xAA.
  const struct {
    const char* name;
    int16_t index;
    Rgb rgb;
  } cases[] = {
      {"black", kBlack, {0x00, 0x00, 0x00}},
      {"blue", kBlue, {0x00, 0x00, 0xAA}},
      {"green", kGreen, {0x00, 0xAA, 0x00}},
      {"cyan", kCyan, {0x00, 0xAA, 0xAA}},
      {"red", kRed, {0xAA, 0x00, 0x00}},
      {"magenta", kMagenta, {0xAA, 0x00, 0xAA}},
      {"brown", kBrown, {0xAA, 0x55, 0x00}},
      {"light gray", kLightGray, {0xAA, 0xAA, 0xAA}},
      {"dark gray", kDarkGray, {0x55, 0x55, 0x55}},
      {"light blue", kLightBlue, {0x55, 0x55, 0xFF}},
      {"light green", kLightGreen, {0x55, 0xFF, 0x55}},
      {"light cyan", kLightCyan, {0x55, 0xFF, 0xFF}},
      {"light red", kLightRed, {0xFF, 0x55, 0x55}},
      {"light magenta", kLightMagenta, {0xFF, 0x55, 0xFF}},
      {"yellow", kYellow, {0xFF, 0xFF, 0x55}},
      {"white", kWhite, {0xFF, 0xFF, 0xFF}},
  };
  const ScreenDevice screen;
  for (const auto& c : cases) EXPECT_EQ(screen.palette(c.index), c.rgb) << c.name;
}

}  // namespace
}  // namespace zef
