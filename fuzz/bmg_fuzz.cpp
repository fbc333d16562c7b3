// BMG pictures of any bytes, drawn with transparency, at the corner, and partly off the screen.
// Both ways must end alike, and every pixel drawn with transparency is drawn alike at the corner.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "gfx/bmg.h"

using namespace zef;
using zef::fuzz::Require;

namespace {

constexpr int kBackground = 5;

struct Drawn {
  bool finished = false;
  std::vector<uint8_t> pixels;
};

// Draws on the background and keeps what was drawn in `drawn`, whose pixels are kept from one input
// to the next: a whole page for every way of drawing is too big to allocate for every input.
template <typename Draw>
const Drawn& DrawOn(fuzz::FuzzMachine& fm, Drawn& drawn, Draw draw) {
  ScreenDevice& screen = M().screen;
  screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
  drawn.finished = fm.Run(draw);
  if (drawn.finished) Require(fm.ChannelsClosed(), "a picture left its file open");
  M().dos.CloseAll();
  const uint8_t* page = screen.page(screen.drawn_page());
  drawn.pixels.assign(page, page + kScreenWidth * kScreenHeight);
  return drawn;
}

// Every pixel drawn with transparency is drawn alike at the corner. Not traced for coverage: the
// loop over every pixel is no code under test, and traced it would cost more than the drawing.
__attribute__((no_sanitize("coverage"))) bool CornerKeeps(const Drawn& placed, const Drawn& corner) {
  for (size_t i = 0; i < placed.pixels.size(); ++i) {
    if (placed.pixels[i] != kBackground && placed.pixels[i] != corner.pixels[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzMachine fm;
  fm.rig.WriteFile("pic.bmg", fuzz::Bytes(data, size));
  M().screen.EnterGraphics();

  static Drawn placed_pixels, corner_pixels, other_pixels;
  const Drawn& placed = DrawOn(fm, placed_pixels, [] { DrawBmg("pic", 0, 0); });
  const Drawn& corner = DrawOn(fm, corner_pixels, [] {
    std::string name = "PIC.BMG";
    DrawBmgCorner(name);
    Require(name == "PIC.BMG", "a name with the extension was changed");
  });
  Require(placed.finished == corner.finished, "the two ways of drawing a picture end differently");
  Require(CornerKeeps(placed, corner), "a picture covers other pixels at the corner");
  (void)DrawOn(fm, other_pixels, [] { DrawBmg("pic", 630, 340); });
  (void)DrawOn(fm, other_pixels, [] { DrawBmg("pic", -32768, 32767); });
  return 0;
}
