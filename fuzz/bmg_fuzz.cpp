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

template <typename Draw>
Drawn DrawOn(fuzz::FuzzMachine& fm, Draw draw) {
  ScreenDevice& screen = M().screen;
  screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
  Drawn drawn;
  drawn.finished = fm.Run(draw);
  if (drawn.finished) Require(fm.ChannelsClosed(), "a picture left its file open");
  M().dos.CloseAll();
  const uint8_t* page = screen.page(screen.drawn_page());
  drawn.pixels.assign(page, page + kScreenWidth * kScreenHeight);
  return drawn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzMachine fm;
  fm.rig.WriteFile("pic.bmg", fuzz::Bytes(data, size));
  M().screen.EnterGraphics();

  const Drawn placed = DrawOn(fm, [] { DrawBmg("pic", 0, 0); });
  const Drawn corner = DrawOn(fm, [] {
    std::string name = "PIC.BMG";
    DrawBmgCorner(name);
    Require(name == "PIC.BMG", "a name with the extension was changed");
  });
  Require(placed.finished == corner.finished, "the two ways of drawing a picture end differently");
  for (size_t i = 0; i < placed.pixels.size(); ++i) {
    Require(placed.pixels[i] == kBackground || placed.pixels[i] == corner.pixels[i],
            "a picture covers other pixels at the corner");
  }
  (void)DrawOn(fm, [] { DrawBmg("pic", 630, 340); });
  (void)DrawOn(fm, [] { DrawBmg("pic", -32768, 32767); });
  return 0;
}
