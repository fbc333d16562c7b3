/*
 * Checks the title banner, the scroll bars and the whole TextEdit run by reading pixels back from
 * page 0. The drawing tests fill the screen with one plain colour, draw a single part and compare
 * it with chosen points or with a reference drawn by simpler calls. The last test queues
 * snapshots, pauses, clicks and a key, then calls TextEdit, so that each snapshot is taken while
 * the program is waiting. Snapshots are kept as separate pages, which lets a later step draw over
 * page 0 and still compare with them.
 */
#include "features/accessories/text_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gfx/chrome.h"
#include "gfx/text.h"
#include "support/drawing_test.h"

namespace zef {
namespace {

// None of the colours expected of a drawn part is 5, so a pixel with this value was left
// untouched.
constexpr int kBackground = 5;

class TextEditTest : public DrawingTest {
 protected:
  TextEditTest() {
    Fill(kBackground);
  }
  static void Fill(int colour) { M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, colour); }
};

TEST_F(TextEditTest, BannerCentresItsTitleOnTheMiddleOfTheScreen) {
  const struct {
    std::string title;
    // The start is 320 less 4 pixels per character: 13 characters give 320 - 52 = 268, 80 give 0,
    // and 82 give -8, where the text begins left of the screen.
    int text_x;
  } cases[] = {{"TextEdit v.01", 268}, {"", 320}, {std::string(80, 'W'), 0}, {std::string(82, 'W'), -8}};
  for (const auto& c : cases) {
    Fill(kBackground);
    DrawTitleBanner(c.title);
    const Page banner = Snapshot(0);
    for (int x : {0, 320, 639}) {
      EXPECT_EQ(At(banner, x, 16), 0) << x;
      EXPECT_EQ(At(banner, x, 15), 8) << x;
      EXPECT_EQ(At(banner, x, 17), kBackground) << x;
    }
    // The text alone, on the same grey, from the centred start.
    Fill(kBackground);
    M().screen.FilledBox(0, 0, kScreenWidth - 1, 14, 7);
    DrawText(c.title, static_cast<int16_t>(c.text_x), 3, 0);
    const Page text = Snapshot(0);
    // Compares rows 0 to 14 in full, so stray pixels beside the title count as well. ASSERT stops
    // at the first difference instead of reporting up to 9600 of them.
    for (int y = 0; y <= 14; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        ASSERT_EQ(At(banner, x, y), At(text, x, y)) << c.title.size() << " characters, at " << x << ", " << y;
  }
}

// The black pixels of a character drawn alone at (x, y).
std::vector<std::pair<int, int>> Glyph(char code, int x, int y) {
  // Wipes the whole of page 0, so it has to be called before the drawing under test. On a ground
  // of 7, the pixels that read 0 belong to the character.
  auto& screen = M().screen;
  screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 7);
  DrawText(std::string(1, code), static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  std::vector<std::pair<int, int>> black;
  const Page page = Snapshot(0);
  for (int gy = y; gy < y + 8; ++gy)
    for (int gx = x; gx < x + 8; ++gx)
      if (At(page, gx, gy) == 0) black.push_back({gx, gy});
  return black;
}

TEST_F(TextEditTest, ScrollBarsPlaceEveryPartFromTheirOwnFigures) {
  struct Probe {
    int x, y, colour;
    const char* what;
  };
  const struct {
    // Kind 0 is the vertical bar and takes its length from y_end; kind 1 is the horizontal one and
    // takes it from x_end. The thumb value is added to the resting place: 67 + 40 = 107 down, or
    // 28 + 100 = 128 across.
    int16_t kind, x, y, x_end, y_end, thumb;
    std::vector<Probe> probes;
    std::vector<std::pair<char, std::pair<int, int>>> arrows;
  } cases[] = {
      {0, 614, 55, 0, 326, 0,
       {{614, 200, 0, "black trough line"}, {615, 200, 8, "grey trough line"}, {616, 200, 7, "face"},
        {632, 200, 7, "trough to x + 18"}, {633, 200, kBackground, "and no wider"},
        {617, 55, 15, "up button's top edge"}, {631, 66, 8, "up button's dark corner"},
        {617, 67, 15, "thumb's top edge at y + 12"}, {631, 78, 8, "thumb's dark corner"},
        {617, 315, 15, "down button's top edge at y end - 11"}, {631, 326, 8, "down button's dark corner"},
        {620, 327, kBackground, "nothing below the bar"}},
       {{30, {620, 58}}, {31, {620, 318}}}},
      {0, 614, 55, 0, 326, 40,
       {{617, 107, 15, "thumb moved by its offset"}, {631, 118, 8, "thumb's dark corner"}},
       {{30, {620, 58}}}},
      {1, 9, 327, 615, 0, 0,
       {{9, 327, 8, "grey top line"}, {9, 328, 0, "black line under it"}, {614, 328, 0, "to x end - 1"},
        {615, 327, 7, "trough to x end"}, {616, 330, kBackground, "and no further"},
        {10, 329, 15, "left button's top edge"}, {26, 341, 8, "left button's dark corner"},
        {599, 329, 15, "right button's top edge"}, {615, 340, 8, "right button's dark corner"},
        {28, 332, 15, "thumb's left edge from x + 19"}, {44, 341, 8, "thumb's dark corner"}},
       {{17, {14, 333}}, {16, {603, 333}}}},
      {1, 9, 327, 615, 0, 100, {{128, 332, 15, "thumb moved by its offset"}}, {}},
      {2, 9, 100, 600, 300, 0, {{9, 100, kBackground, "kind 2 draws nothing"}, {300, 200, kBackground, ""}}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::pair<int, int>>> glyphs;
    // Collected first because Glyph clears the screen; the fill after it then gives the bar a
    // clean ground.
    for (const auto& [code, at] : c.arrows) glyphs.push_back(Glyph(code, at.first, at.second));
    Fill(kBackground);
    DrawScrollBar(c.kind, c.x, c.y, c.x_end, c.y_end, c.thumb);
    const Page bar = Snapshot(0);
    for (const Probe& p : c.probes)
      EXPECT_EQ(At(bar, p.x, p.y), p.colour) << "kind " << c.kind << ", thumb " << c.thumb << ": " << p.what;
    for (const auto& glyph : glyphs) {
      // An empty list would let the loop below pass without checking a single pixel.
      EXPECT_FALSE(glyph.empty());
      for (auto [gx, gy] : glyph) EXPECT_EQ(At(bar, gx, gy), 0) << "arrow pixel " << gx << ", " << gy;
    }
  }
}

TEST_F(TextEditTest, BannerThenAnEmptyWindowThatOnlyAKeyCloses) {
  // Pairs of character and scan code. Keys without a character, such as F1 and Up, carry 0 first,
  // so the wait must accept those as well as a letter and Escape.
  const std::pair<uint8_t, uint8_t> keys[] = {{'a', 0}, {27, 0}, {0, key::kF1}, {0, key::kUp}};
  for (auto [character, scan] : keys) {
    Fill(kBackground);
    // Gives page 1 the same plain fill, the page where DrawDesktop keeps its finished picture, so
    // both pages agree before TextEdit starts.
    M().screen.CopyPage(0, 1);
    const Page desktop = Snapshot(0);
    Page banner, late_banner, window, clicked;
    // Only the window's wait takes any key and nothing else, so that a touch screen's tap may be one.
    bool key_awaited_under_banner = true, key_awaited_in_window = false;
    Input input(tm);
    input.Then([&](Machine& m) {
           banner = Snapshot(0);
           key_awaited_under_banner = m.keyboard.awaits_any_key();
         })
        .Idle(3)
        .Then([&](Machine&) { late_banner = Snapshot(0); })  // a quarter second in
        .Idle(4)
        .Then([&](Machine& m) {
          window = Snapshot(0);
          key_awaited_in_window = m.keyboard.awaits_any_key();
        })
        .Click(620, 60)
        .Click(300, 200)
        .Then([&](Machine&) { clicked = Snapshot(0); })
        .Key(character, scan);
    const uint64_t start = tm.host.Micros();
    TextEdit();
    EXPECT_TRUE(input.done());
    EXPECT_TRUE(M().keyboard.empty()) << "the whole key is taken";
    EXPECT_FALSE(key_awaited_under_banner);
    EXPECT_TRUE(key_awaited_in_window);
    EXPECT_FALSE(M().keyboard.awaits_any_key());
    // In microseconds: the run must last longer than the banner's 0.3 seconds.
    EXPECT_GT(tm.host.Micros() - start, 300000u);

    EXPECT_EQ(At(banner, 0, 16), 0);
    EXPECT_EQ(At(banner, 5, 20), kBackground) << "no window under the banner yet";
    EXPECT_TRUE(SamePage(late_banner, banner)) << "the banner stays for 0.3 seconds";
    EXPECT_EQ(At(window, 0, 0), kBackground) << "the desktop is back over the banner";
    EXPECT_EQ(At(window, 5, 20), 15) << "window frame";
    EXPECT_EQ(At(window, 300, 200), 3) << "client area in the window setting";
    EXPECT_EQ(At(window, 614, 200), 0) << "vertical scroll bar";
    EXPECT_EQ(At(window, 300, 328), 0) << "horizontal scroll bar";
    EXPECT_TRUE(SamePage(clicked, window)) << "clicks do nothing";
    EXPECT_TRUE(SamePage(Snapshot(0), desktop));

    // Rebuilds the window from its three drawing calls and compares every pixel. This overwrites
    // page 0, so it has to follow the check that closing brought the desktop back.
    Fill(kBackground);
    DrawAppWindow(5, 20, 635, 345, "TextEdit v.01", 16);
    DrawScrollBar(0, 614, 55, 0, 326, 0);
    DrawScrollBar(1, 9, 327, 615, 0, 0);
    EXPECT_TRUE(SamePage(window, Snapshot(0)));
  }
}

}  // namespace
}  // namespace zef
