/*
 * Takes screenshots of a test machine's screen and reads them back, in graphics and in text mode.
 * WritePng saves the shown page as palette indices, and ReadPngIndices and ReadPngPalette recover
 * what was saved, so most checks are round trips; a few bytes of the header are compared directly.
 * ShownIndices gives the same picture without going through a PNG, and TextDump gives the text
 * screen as UTF-8 lines.
 */
#include "hosts/capture/png.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "machine/font.h"
#include "machine/shown_screen.h"
#include "support/test_machine.h"
#include "util/cp437.h"

namespace zef {
namespace {

using namespace std::string_view_literals;

class PngTest : public test::MachineTest {
 protected:
  ScreenDevice& screen() { return tm.machine.screen; }
  std::filesystem::path Shot() const { return tm.disk / "shot.png"; }
  std::string Bytes(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// Pixels are stored row by row from the top left, one index each, so At(0, 1) is kScreenWidth.
size_t At(int x, int y) { return static_cast<size_t>(y) * kScreenWidth + x; }

TEST_F(PngTest, GraphicsShotHoldsTheShownPageAndTheCurrentPalette) {
  screen().EnterGraphics();
  // Sixteen bands of 40 columns fill the 640 exactly, one for each colour.
  for (int colour = 0; colour < 16; ++colour) screen().FilledBox(colour * 40, 0, colour * 40 + 39, 349, colour);
  screen().SetPaletteBlack(12);
  screen().SetPages(1, 0);  // drawing on the hidden page changes nothing that is shown
  screen().FilledBox(0, 0, 639, 349, 9);
  WritePng(Shot(), screen());

  const std::string file = Bytes(Shot());
  ASSERT_GT(file.size(), 26u);
  // A PNG opens with 8 signature bytes and a 4-byte length, so the first chunk's type is at 12,
  // its width at 16 and its height at 20, high byte first: 0x0280 is 640 and 0x015E is 350.
  EXPECT_EQ(file.substr(12, 4), "IHDR");
  EXPECT_EQ(file.substr(16, 8), "\0\0\x02\x80\0\0\x01\x5E"sv);  // 640 x 350
  EXPECT_EQ(file[24], 8);                                    // bits per index
  EXPECT_EQ(file[25], 3);                                    // palette image

  const std::vector<uint8_t> indices = ReadPngIndices(Shot());
  ASSERT_EQ(indices.size(), size_t{kScreenWidth} * kScreenHeight);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(indices[At(colour * 40, 0)], colour);
    EXPECT_EQ(indices[At(colour * 40 + 39, 349)], colour);
  }
  const std::vector<Rgb> palette = ReadPngPalette(Shot());
  ASSERT_EQ(palette.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[i], i == 12 ? Rgb{} : kDefaultPalette[i]) << i;

  // Once page 1 is the shown one, the 9 drawn on it earlier must fill the shot.
  screen().SetPages(1, 1);
  WritePng(Shot(), screen());
  EXPECT_EQ(ReadPngIndices(Shot()), std::vector<uint8_t>(indices.size(), 9));
}

TEST_F(PngTest, TextCellsAreDrawnWithTheTextFontInTheirOwnColours) {
  screen().EnterText();
  screen().SetColours(14, 4);
  screen().Locate(3, 5);
  screen().Print("A\xC4", false);
  const std::vector<uint8_t> shown = ShownIndices(screen());
  for (int column : {5, 6}) {
    const uint8_t* glyph = TextFontGlyph(column == 5 ? 'A' : 0xC4);
    for (int r = 0; r < kTextCellHeight; ++r)
      for (int x = 0; x < 8; ++x) {
        // Locate counts rows and columns from 1, pixels from 0: row 3 starts two cells down and
        // column 5 at pixel 32. The glyph's top bit is its leftmost pixel.
        const int px = (column - 1) * 8 + x, py = 2 * kTextCellHeight + r;
        EXPECT_EQ(shown[At(px, py)], (glyph[r] & (0x80 >> x)) ? 14 : 4) << px << "," << py;
      }
  }
  // Untouched cells are blanks in the default colours: all background.
  EXPECT_EQ(shown[At(4 * 8 - 1, 2 * kTextCellHeight + 6)], 0);
  EXPECT_EQ(shown[At(6 * 8, 2 * kTextCellHeight + 6)], 0);
  WritePng(Shot(), screen());
  EXPECT_EQ(ReadPngIndices(Shot()), shown);
}

TEST_F(PngTest, TextDumpGivesTwentyFiveLinesOfUnicode) {
  screen().EnterText();
  const struct {
    uint8_t code;
    std::string_view utf8;
  } cases[] = {{0, " "},         {1, "☺"},        {3, "♥"},   {31, "▼"},         {'A', "A"}, {'~', "~"},
               {127, "⌂"},       {128, "Ç"},      {155, "¢"}, {158, "₧"},        {176, "░"}, {196, "─"},
               {206, "╬"},       {219, "█"},      {224, "α"}, {225, "ß"},        {230, "µ"}, {254, "■"},
               {255, "\u00A0"}};
  std::string row;
  for (const auto& c : cases) row += static_cast<char>(c.code);
  screen().Locate(2, 1);
  screen().Print(row, false);
  const std::string dump = TextDump(screen());

  std::istringstream lines(dump);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    if (count == 2) {
      std::string expected;
      for (const auto& c : cases) expected += c.utf8;
      // The padding counts characters, not bytes, because most of these codes take two or three
      // bytes in UTF-8.
      expected += std::string(kTextColumns - std::size(cases), ' ');
      EXPECT_EQ(line, expected);
    } else {
      EXPECT_EQ(line, std::string(kTextColumns, ' ')) << count;
    }
  }
  EXPECT_EQ(count, kTextRows);
  // getline counts the last line with or without its line end, so that is checked apart.
  EXPECT_EQ(dump.back(), '\n');
  for (int code = 0; code < 256; ++code) EXPECT_NE(Cp437ToUnicode(static_cast<uint8_t>(code)), 0u) << code;

  screen().EnterGraphics();
  EXPECT_EQ(TextDump(screen()), "");
}

TEST_F(PngTest, FailuresToWriteOrReadAreReported) {
  screen().EnterGraphics();
  EXPECT_THROW(WritePng(tm.disk / "no such folder" / "shot.png", screen()), std::runtime_error);
  EXPECT_THROW(ReadPngIndices(tm.disk / "missing.png"), std::runtime_error);
  // The signature is whole, so the reader cannot refuse this by its first eight bytes; it has to
  // notice that no chunks follow.
  tm.WriteFile("not.png", "\x89PNG\r\n\x1A\n but nothing after");
  EXPECT_THROW(ReadPngIndices(tm.disk / "not.png"), std::runtime_error);
  WritePng(Shot(), screen());
  const std::string whole = Bytes(Shot());
  // Cut from a picture that was written in full, so the only fault is the lost second half.
  tm.WriteFile("cut.png", std::string_view(whole).substr(0, whole.size() / 2));
  EXPECT_THROW(ReadPngIndices(tm.disk / "cut.png"), std::runtime_error);
}

}  // namespace
}  // namespace zef
