// zef-bmg run as its users run it: PNG to BMG by the nearest default colour, BMG to PNG as the
// shell draws the picture, and clear errors for what cannot be converted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bmg.h"
#include "hosts/capture/png.h"
#include "png_fixture.h"
#include "scenarios/program.h"
#include "support/page_compare.h"
#include "support/test_shell.h"
#include "tools/bmg_picture.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

// Runs the built tool as a separate process with `args` after its name. The tests read the exit
// status and the two output texts from the result.
Finished Bmg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ZEF_BMG_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {"ASAN_OPTIONS=exitcode=86"});  // a sanitizer's report is no status 1
}

// The values of a BMG picture as the shell's reader takes them.
std::vector<int16_t> BmgValues(const fs::path& file, int* width = nullptr, int* height = nullptr) {
  // The tool's tests have no machine of their own, so one is made here. The file is copied to its
  // drive under a short name, and whatever name it has outside does not matter to DOS.
  TestShell tm;
  tm.WriteFile("p.bmg", ReadBytes(file));
  M().dos.Open("c:\\p.bmg", FileMode::Input, 1);
  tools::BmgPicture picture;
  tools::ReadBmgPicture(1, picture);
  if (width) *width = picture.width;
  if (height) *height = picture.height;
  return picture.values;
}

// The expected text of a picture: "w,h" and one comma-separated row a line, CR LF.
std::string BmgOf(int width, const std::vector<int>& values) {
  // The height is worked out from the count, so `values` must fill whole rows. A width of 2 with
  // the values 1, 2, 3, 4 gives the lines "2,2", "1,2" and "3,4", the last one ended by CR LF too.
  std::string text = std::to_string(width) + "," + std::to_string(values.size() / static_cast<size_t>(width)) + "\r\n";
  for (size_t i = 0; i < values.size(); ++i)
    text += std::to_string(values[i]) + ((i + 1) % static_cast<size_t>(width) == 0 ? "\r\n" : ",");
  return text;
}

// An 8-bit RGB picture of the pixels row by row. Their count must be a multiple of `width`, as the
// height is the whole quotient.
PngFixture Rgb8(int width, const std::vector<Rgb>& pixels) {
  PngFixture f;
  f.width = width;
  f.height = static_cast<int>(pixels.size()) / width;
  for (const Rgb& p : pixels) f.samples.insert(f.samples.end(), {p.r, p.g, p.b});
  return f;
}

// Moves each channel by exactly `by`, downwards where going up would pass 255: with 20, 0 becomes
// 20 and 255 becomes 235. Clamping would leave white unchanged, and it would then not count as a
// new colour. For the result to stay in range `by` must not exceed 127.
Rgb Off(Rgb c, int by) {
  const auto move = [by](uint8_t v) { return static_cast<uint8_t>(v + by > 255 ? v - by : v + by); };
  return Rgb{move(c.r), move(c.g), move(c.b)};
}

// Gives each test a scratch folder but no machine, because the tool works on ordinary files; tests
// that need the shell to read or draw make a TestShell themselves.
class BmgTool : public ::testing::Test {
 protected:
  // Within these tests this name hides the page helper At(page, x, y).
  fs::path At(const std::string& name) const { return dir / name; }
  TempFolder dir;
};

TEST_F(BmgTool, EveryValueComesBackFromThePngItBecomes) {
  // Each of the 17 values in every place of a row, and a layout the shell reads the same way.
  std::vector<int> values;
  // Each row is the one above moved by one place, so each value stands once in every row and once
  // in every column.
  for (int r = 0; r < 17; ++r)
    for (int c = 0; c < 17; ++c) values.push_back((r + c) % 17);
  std::string loose = "17 , 17\r\n";
  for (int v : values) {
    loose += ' ';
    loose += std::to_string(v);
    // Lines break after 0, 5, 10 and 15, wherever the picture's rows end. The last value is (16 +
    // 16) % 17 = 15, so the text ends with a line end and not with a comma.
    loose += v % 5 == 0 ? "\r\n" : ",";
  }
  WriteBytes(At("all.bmg"), loose);

  Finished f = Bmg({At("all.bmg").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.err, "");
  // Without -o the result takes the picture's name with the other extension, in the same folder.
  const Page indices = ReadPngIndices(At("all.png"));
  ASSERT_EQ(indices.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(indices[i], values[i]) << "pixel " << i;
  const std::vector<Rgb> palette = ReadPngPalette(At("all.png"));
  // 16 default colours and one more entry for value 16, the clear one.
  ASSERT_EQ(palette.size(), 17u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[i], kDefaultPalette[i]) << "entry " << i;

  f = Bmg({At("all.png").string(), "-o", At("again.bmg").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.err, "") << "a 16-colour picture maps exactly";
  // The numbers come back in the tool's own layout, one row a line, and not in the loose one they
  // were read from.
  EXPECT_EQ(ReadBytes(At("again.bmg")), BmgOf(17, values));
}

TEST_F(BmgTool, APictureWiderThanTheScreenGoesBothWays) {
  std::vector<int> values;
  // Puts a clear pixel in every seventh column. As 700 is not a multiple of 16, the colours shift
  // from row to row, and a picture cut or wrapped at another width would not compare equal.
  for (int i = 0; i < 700 * 3; ++i) values.push_back(i % 7 == 0 ? 16 : i % 16);
  WriteBytes(At("wide.bmg"), BmgOf(700, values));
  ASSERT_EQ(Bmg({At("wide.bmg").string()}).status, 0);
  const Finished f = Bmg({At("wide.png").string(), "-o", At("back.bmg").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  // The input was written in the layout the tool itself uses, so the two files can be compared
  // byte for byte.
  EXPECT_EQ(ReadBytes(At("back.bmg")), ReadBytes(At("wide.bmg")));
}

TEST_F(BmgTool, ThePngShowsWhatTheShellDraws) {
  // Clear values, values above 16 and values below 0, which the screen takes by their low 8 bits.
  const std::vector<int16_t> values = {0, 15, 16, 17, 255, 300, -1, -16, -241, -256, 7, 32767};
  std::string text = "6,2\r\n";
  for (size_t i = 0; i < values.size(); ++i) text += std::to_string(values[i]) + (i % 6 == 5 ? "\r\n" : ",");
  WriteBytes(At("odd.bmg"), text);
  const Finished f = Bmg({At("odd.bmg").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  // Values below 0 bring a warning only: the status is 0 and the PNG is written.
  EXPECT_NE(f.err.find("below 0"), std::string::npos) << f.err;

  TestShell tm;
  tm.WriteFile("odd.bmg", text);
  M().screen.EnterGraphics();
  // No value in the list has 5 in its low 8 bits (300 gives 44, -241 gives 15), so a point that
  // still shows 5 was not drawn.
  constexpr int kBackground = 5;
  M().screen.FilledBox(0, 0, 20, 20, kBackground);
  DrawBmg("c:\\odd.bmg", 0, 0);
  const Page png = ReadPngIndices(At("odd.png"));
  ASSERT_EQ(png.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // Drawn at 0, 0, the picture has its first pixel at 1, 1, hence the + 1 both ways.
    const int drawn = M().screen.Point(static_cast<int>(i % 6) + 1, static_cast<int>(i / 6) + 1);
    // The PNG decides which check applies, so the tool and the shell must agree on which values
    // are clear as well as on the colours.
    if (png[i] == tools::kClear) {
      EXPECT_EQ(drawn, kBackground) << "value " << values[i] << " is clear in the PNG";
    } else {
      EXPECT_EQ(drawn, png[i]) << "value " << values[i];
    }
  }
}

TEST_F(BmgTool, EveryKindOfPngMapsToTheNearestDefaultColour) {
  struct Case {
    const char* what;
    PngFixture png;
    std::vector<int> expected;
  };
  const auto& p = kDefaultPalette;
  PngFixture grey;
  grey.width = 5;
  grey.height = 1;
  grey.colour_type = PNG_COLOR_TYPE_GRAY;
  // The last grey, 60h, is 11 away from 55h and 74 away from AAh, and so becomes 8.
  grey.samples = {0x00, 0x55, 0xAA, 0xFF, 0x60};
  PngFixture grey_alpha = grey;
  grey_alpha.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  // The alphas of 127 and 128 stand on either side of the limit: below 128 a pixel is clear (16),
  // and from 128 on it takes its nearest colour.
  grey_alpha.samples = {0x00, 255, 0x55, 127, 0xAA, 128, 0xFF, 0, 0x60, 200};
  PngFixture rgba;
  rgba.width = 4;
  rgba.height = 1;
  rgba.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.samples = {p[4].r, p[4].g, p[4].b, 255, p[9].r, p[9].g, p[9].b, 127,
                  p[9].r, p[9].g, p[9].b, 128, 1, 2, 3, 0};
  PngFixture deep = rgba;
  deep.depth = 16;
  deep.samples.clear();
  // Writing each byte twice makes the 16-bit sample v * 257, the same share of full scale. An
  // alpha of 7F7Fh stays just under half and 8080h just over, so the expected values are those of
  // the 8-bit picture.
  for (uint8_t v : rgba.samples) deep.samples.insert(deep.samples.end(), {v, v});
  PngFixture palette;
  palette.width = 4;
  palette.height = 1;
  palette.colour_type = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{p[14].r, p[14].g, p[14].b}, {0, 0, 0}, {p[6].r, p[6].g, p[6].b}};
  // Two alphas for three colours: a PNG may leave out the last ones, and those entries are opaque.
  palette.palette_alpha = {255, 0};
  palette.samples = {0, 1, 2, 1};
  PngFixture packed = palette;
  packed.depth = 2;
  // Four 2-bit samples in one byte, the leftmost pixel in the highest bits: 00 01 10 01 is 0, 1,
  // 2, 1, the same row as above.
  packed.samples = {0b00011001};
  std::vector<Rgb> rgb_pixels;
  std::vector<int> rgb_expected;
  for (int i = 0; i < 16; ++i) {
    // Each default colour is followed by one 20 away in all three channels, which must still map
    // to the same number. The 32 pixels make 4 rows of 8.
    rgb_pixels.insert(rgb_pixels.end(), {p[i], Off(p[i], 20)});
    rgb_expected.insert(rgb_expected.end(), {i, i});
  }
  PngFixture interlaced = Rgb8(8, rgb_pixels);
  // The same pixels stored in Adam7 order; they must come out in plain row order.
  interlaced.interlaced = true;
  const Case cases[] = {
      {"grey", grey, {0, 8, 7, 15, 8}},
      {"grey and alpha", grey_alpha, {0, 16, 7, 16, 8}},
      {"RGB, each colour and one near it", Rgb8(8, rgb_pixels), rgb_expected},
      {"interlaced RGB", interlaced, rgb_expected},
      {"halfway between black and blue, and so the lower", Rgb8(1, {{0, 0, 0x55}}), {0}},
      {"RGBA", rgba, {4, 16, 9, 16}},
      {"16-bit RGBA", deep, {4, 16, 9, 16}},
      {"palette with tRNS", palette, {14, 16, 6, 16}},
      {"2-bit palette", packed, {14, 16, 6, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WritePngFixture(At("in.png"), c.png));
    // All the cases write to the same name, so the tool must replace a result that is already
    // there.
    const Finished f = Bmg({At("in.png").string(), "-o", At("out.bmg").string()});
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(ReadBytes(At("out.bmg")), BmgOf(c.png.width, c.expected));
  }
}

TEST_F(BmgTool, MoreThanSixteenColoursAreMergedWithAWarningOrRefusedWhenStrict) {
  std::vector<Rgb> pixels(kDefaultPalette.begin(), kDefaultPalette.end());
  // The two added colours bring the count to 18, and each must merge into the default colour it
  // was moved from, 3 and 12.
  pixels.push_back(Off(kDefaultPalette[3], 12));
  pixels.push_back(Off(kDefaultPalette[12], 12));
  std::vector<int> expected;
  for (int i = 0; i < 16; ++i) expected.push_back(i);
  expected.insert(expected.end(), {3, 12});
  ASSERT_TRUE(WritePngFixture(At("many.png"), Rgb8(6, pixels)));

  Finished f = Bmg({At("many.png").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.err.find("18 colours became 16 of the 16 default colours (2 merged)"), std::string::npos) << f.err;
  EXPECT_EQ(ReadBytes(At("many.bmg")), BmgOf(6, expected));

  // The first run left this file; it has to go before its absence can show that the strict run
  // wrote nothing.
  fs::remove(At("many.bmg"));
  f = Bmg({"--strict", At("many.png").string()});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.err.find("18 colours"), std::string::npos) << f.err;
  EXPECT_FALSE(fs::exists(At("many.bmg")));

  // Sixteen colours that are not the default ones pass --strict, with a word on the mapping.
  pixels.resize(16);
  // One colour is changed and none added, so the count stays at 16. Strictness is about the number
  // of colours and not about exact matches.
  pixels[2] = Off(pixels[2], 9);
  ASSERT_TRUE(WritePngFixture(At("near.png"), Rgb8(4, pixels)));
  f = Bmg({"--strict", At("near.png").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.err.find("1 colour is not among the 16 default colours"), std::string::npos) << f.err;
  // Pixel 2 was moved by 9 and still maps to colour 2.
  EXPECT_EQ(BmgValues(At("near.bmg"))[2], 2);
}

TEST_F(BmgTool, WhatCannotBeConvertedIsToldAndWritesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    const char* told;
  };
  std::string png_bytes;
  {
    // A good PNG, of which the "cut.png" case takes the first half: it starts like a PNG, so the
    // error has to come from reading on.
    ASSERT_TRUE(WritePngFixture(At("whole.png"), Rgb8(2, {{0, 0, 0}, {255, 255, 255}})));
    png_bytes = ReadBytes(At("whole.png"));
  }
  const Case cases[] = {
      {"short.bmg", "2,2\r\n1,2,3\r\n", 1, "the picture ends after 3 of its 2 x 2 pixels"},
      {"bare.bmg", "4\r\n", 1, "the file ends before the picture's width and height"},
      {"empty.bmg", "", 1, "the file ends before the picture's width and height"},
      {"flat.bmg", "5,0\r\n", 1, "5 x 0 pixels, which the shell draws as nothing"},
      {"huge.bmg", "2,1\r\n1\r\n99999\r\n", 1, "huge.bmg line 3: a number too large for 16 bits"},
      {"vast.bmg", "32767,32767\r\n1\r\n", 1, "32767 x 32767 pixels is more than this tool takes"},
      {"feeds.bmg", "2,2\n1,2\n3,4\n", 1, "lines end with LF alone"},
      {"garbage.png", "not a picture at all", 1, "not a PNG file"},
      {"cut.png", png_bytes.substr(0, png_bytes.size() / 2), 1, "cut.png: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(At(c.name), c.bytes);
    // The result is named outright, so that one pair of checks serves both directions of
    // conversion.
    const Finished f = Bmg({At(c.name).string(), "-o", At("out").string()});
    EXPECT_EQ(f.status, c.status);
    EXPECT_NE(f.err.find(c.told), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(At("out")));
    // A failed conversion must not leave a partly written file under this name either.
    EXPECT_FALSE(fs::exists(At("out.part")));
  }
}

TEST_F(BmgTool, ANameDosWouldRefuseIsReadAllTheSame) {
  // Spaces and brackets do not fit a DOS name, yet the tool has to read the file and keep the same
  // name for its PNG.
  WriteBytes(At("my pic [1].bmg"), "2,1\r\n4,16\r\n");
  const Finished f = Bmg({At("my pic [1].bmg").string()});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(ReadPngIndices(At("my pic [1].png")), (Page{4, 16}));
}

TEST_F(BmgTool, OptionsAndTheirMistakes) {
  // A good picture, so that the case with the missing folder can fail only in writing its result.
  WriteBytes(At("ok.bmg"), "1,1\r\n4\r\n");
  // Status 2 is for a mistake in the arguments and 1 for a file that cannot be read or written.
  // The a.png and b.png named here do not exist, so a status of 2 also shows that the arguments
  // are checked before a file is opened.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;
  } cases[] = {
      {{"--help"}, 0, "Usage: zef-bmg"},
      {{"--version"}, 0, "zef-bmg 2."},
      {{}, 2, "no picture given"},
      {{"--colours=8", "a.png"}, 2, "unknown option '--colours=8'"},
      {{"a.png", "b.png"}, 2, "one picture at a time"},
      {{"a.png", "-o"}, 2, "-o needs a file name"},
      {{(dir / "absent.png").string()}, 1, "no such file"},
      {{At("ok.bmg").string(), "-o", "/no/such/folder/ok.png"}, 1, "cannot write /no/such/folder/ok.png"},
  };
  for (const auto& c : cases) {
    const Finished f = Bmg(c.args);
    EXPECT_EQ(f.status, c.status) << c.said;
    // Help and version texts and error messages may go to different streams, so both are searched.
    EXPECT_NE((f.out + f.err).find(c.said), std::string::npos) << f.out << f.err;
  }
}

}  // namespace
}  // namespace zef::test
