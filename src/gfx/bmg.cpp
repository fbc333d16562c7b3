#include "gfx/bmg.h"

#include "io/items.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace zef {

namespace {

// The system's integer sums are 16-bit: a position past that range is an overflow.
int Sum16(int a, int b) {
  const int sum = a + b;
  if (sum < -32768 || sum > 32767) throw DosError(err::kOverflow);
  return sum;
}

// Opens the picture, hands every pixel value to plot(c, r, v) as it is read, and closes it.
template <typename Plot>
void ReadBmg(std::string& name, Plot plot) {
  AddBmgExtension(name);
  Dos& dos = M().dos;
  const int channel = dos.FreeFile();
  dos.Open(name, FileMode::Input, channel);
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
  dos.Close(channel);
}

}  // namespace

void AddBmgExtension(std::string& name) {
  std::string lower = name;
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (lower.find(".bmg") == std::string::npos) name += ".bmg";
}

void DrawBmg(std::string& name, int16_t x, int16_t y) {
  ScreenDevice& screen = M().screen;
  ReadBmg(name, [&](int c, int r, int16_t v) {
    if (v <= 15) screen.Pset(Sum16(x, c), Sum16(y, r), v);
  });
}

void DrawBmgCorner(std::string& name) {
  ScreenDevice& screen = M().screen;
  ReadBmg(name, [&](int c, int r, int16_t v) { screen.Pset(c, r, v); });
}

}  // namespace zef
