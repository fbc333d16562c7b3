#include "gfx/bmg.h"

#include "base/channel.h"
#include "base/items.h"
#include "base/numbers.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

// Opens the picture, hands every pixel value to plot(c, r, v) as it is read, and closes it.
template <typename Plot>
std::string ReadBmg(std::string_view given, Plot plot) {
  std::string name = WithBmgExtension(given);
  const Channel channel(name, FileMode::Input);
  const int16_t width = ReadNumber(channel);
  const int16_t height = ReadNumber(channel);
  // Runs of plain values are taken from the reader's buffer a few at a time; anything else, an
  // error included, comes through ReadNumber in its turn, after every value before it is drawn.
  int16_t run[512];
  int in_run = 0, used = 0;
  for (int r = 1; r <= height; ++r) {
    for (int c = 1; c <= width; ++c) {
      if (used == in_run) {
        used = 0;
        in_run = ReadPlainNumbers(channel, run, 512);
      }
      plot(c, r, used < in_run ? run[used++] : ReadNumber(channel));
    }
  }
  return name;
}

}  // namespace

std::string WithBmgExtension(std::string_view given) {
  std::string name(given);
  if (ToLowerAscii(name).find(".bmg") == std::string::npos) name += ".bmg";
  return name;
}

std::string DrawBmg(std::string_view name, int16_t x, int16_t y) {
  ScreenDevice& screen = M().screen;
  return ReadBmg(name, [&](int c, int r, int16_t v) {
    if (v <= 15) screen.Pset(Int16Sum(x + c), Int16Sum(y + r), v);
  });
}

std::string DrawBmgCorner(std::string_view name) {
  ScreenDevice& screen = M().screen;
  return ReadBmg(name, [&](int c, int r, int16_t v) { screen.Pset(c, r, v); });
}

}  // namespace zef
