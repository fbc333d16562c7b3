// BMG pictures of any bytes, drawn with transparency, at the corner, and partly off the screen.
// Both ways must end alike, and every pixel drawn with transparency is drawn alike at the corner.
#include <algorithm>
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

// Draws on the background; true when the picture came to its end.
template <typename Draw>
bool DrawOn(fuzz::FuzzMachine& fm, Draw draw) {
  M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
  const bool finished = fm.Run(draw);
  if (finished) Require(fm.ChannelsClosed(), "a picture left its file open");
  M().dos.CloseAll();
  return finished;
}

// The same, keeping what was drawn in `drawn`, whose pixels are kept from one input to the next:
// a whole page for every way of drawing is too big to allocate for every input.
template <typename Draw>
const Drawn& DrawKept(fuzz::FuzzMachine& fm, Drawn& drawn, Draw draw) {
  drawn.finished = DrawOn(fm, draw);
  const ScreenDevice& screen = M().screen;
  const uint8_t* page = screen.page(screen.drawn_page());
  drawn.pixels.assign(page, page + kScreenWidth * kScreenHeight);
  return drawn;
}

// Every pixel drawn with transparency is drawn alike at the corner. Neither traced for coverage
// nor checked by the sanitizers: the loop over every pixel of two pages the fuzzer made itself is
// no code under test, and instrumented it would cost more than the drawing.
__attribute__((no_sanitize("coverage", "address", "undefined"))) bool CornerKeeps(const Drawn& placed, const Drawn& corner) {
  const uint8_t* a = placed.pixels.data();
  const uint8_t* b = corner.pixels.data();
  const size_t n = std::min(placed.pixels.size(), corner.pixels.size());
  bool keeps = true;
  for (size_t i = 0; i < n; ++i) keeps &= a[i] == kBackground || a[i] == b[i];
  return keeps && placed.pixels.size() == corner.pixels.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzMachine fm;
  fm.rig.WriteFile("pic.bmg", fuzz::Bytes(data, size));
  M().screen.EnterGraphics();

  static Drawn placed_pixels, corner_pixels;
  const Drawn& placed = DrawKept(fm, placed_pixels, [] { DrawBmg("pic", 0, 0); });
  const Drawn& corner = DrawKept(fm, corner_pixels, [] {
    std::string name = "PIC.BMG";
    DrawBmgCorner(name);
    Require(name == "PIC.BMG", "a name with the extension was changed");
  });
  Require(placed.finished == corner.finished, "the two ways of drawing a picture end differently");
  Require(CornerKeeps(placed, corner), "a picture covers other pixels at the corner");
  (void)DrawOn(fm, [] { DrawBmg("pic", 630, 340); });
  (void)DrawOn(fm, [] { DrawBmg("pic", -32768, 32767); });
  return 0;
}
