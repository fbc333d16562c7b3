#include "features/accessories/screen_saver.h"

#include <cstdint>
#include <string>
#include <utility>

#include "base/shell_state.h"
#include "gfx/bmg.h"
#include "gfx/chrome.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

constexpr int16_t kBlockSide = 21;
// Empty counting loops: one clock tick after a swap, a tenth of that after a picture.
constexpr long kSwapPause = 30000;
constexpr long kPicturePause = 3000;
constexpr long kWalkStepsPerPair = 30000;

// Seconds since midnight make the seed, so two starts in one clock tick draw alike.
void SeedFromClock() { M().random.Seed(M().clock.Timer()); }

int16_t RandomBelow(int n) { return static_cast<int16_t>(M().random.Next() * n); }

// Where the pointer stood when the saver began, and where it was seen last.
struct Watch {
  int16_t start_x = 0, start_y = 0;
  int16_t x = 0, y = 0;
};

void ReadPointer(Watch& watch) {
  int16_t left, right;
  MouseStatus(left, right, watch.x, watch.y);
}

void ReadStart(Watch& watch) {
  ReadPointer(watch);
  watch.start_x = watch.x;
  watch.start_y = watch.y;
}

// One key already waiting when a saver starts is thrown away: it must not end the saver at once.
void DiscardKey() { M().keyboard.Inkey(); }

// Buttons do not count: only a key, which is used up, or the smallest movement ends a saver.
bool KeepsGoing(const Watch& watch) {
  const bool key = !M().keyboard.Inkey().empty();
  return !key && watch.x == watch.start_x && watch.y == watch.start_y;
}

}  // namespace

void ScreenSaver() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  const std::string saver = ToLowerAscii(S().settings.saver);
  const auto running = [](std::string name) {
    return FacingLayer{.kind = FacingKind::ScreenSaver, .title = std::move(name)};
  };
  if (saver == "randomblock") {
    DrawTitleBanner("Random Block v.01  -  Zef 2 Screen Saver Collection");
    const FacingScope faced(M().facing, running("Random Block"));
    RandomBlock();
  } else if (saver == "snore") {
    DrawTitleBanner("Snore v1.0  -  Zef 2 Screen Saver Collection");
    const FacingScope faced(M().facing, running("Snore"));
    Snore();
  } else {
    const FacingScope faced(M().facing, running("Pixel Walk"));
    PixelWalk();
  }
  M().screen.CopyPage(1, 0);
  MouseShow();
}

void RandomBlock() {
  ScreenDevice& screen = M().screen;
  Watch watch;
  ReadStart(watch);
  SeedFromClock();
  DiscardKey();
  // Corners only where the whole block fits: a block past the edge can be neither saved nor put.
  constexpr int kCornersAcross = kScreenWidth - (kBlockSide - 1);
  constexpr int kCornersDown = kScreenHeight - (kBlockSide - 1);
  while (KeepsGoing(watch)) {
    ReadPointer(watch);
    SeedFromClock();
    const int16_t x1 = RandomBelow(kCornersAcross), y1 = RandomBelow(kCornersDown);
    const Block a = screen.Get(x1, y1, x1 + kBlockSide - 1, y1 + kBlockSide - 1);
    const int16_t x2 = RandomBelow(kCornersAcross), y2 = RandomBelow(kCornersDown);
    const Block b = screen.Get(x2, y2, x2 + kBlockSide - 1, y2 + kBlockSide - 1);
    screen.Put(x2, y2, a);
    screen.Put(x1, y1, b);
    M().clock.CountingLoop(kSwapPause);
  }
}

void Snore() {
  const std::string& home = S().settings.shell_directory;
  Watch watch;
  SeedFromClock();
  ReadStart(watch);
  SeedFromClock();
  DiscardKey();
  while (KeepsGoing(watch)) {
    ReadPointer(watch);
    const int16_t x = RandomBelow(kScreenWidth), y = RandomBelow(kScreenHeight);
    if (RandomBelow(10000) >= 10) continue;
    DrawBmg(home + "\\system\\z1", x, y);
    M().clock.CountingLoop(kPicturePause);
    DrawBmg(home + "\\system\\z2", static_cast<int16_t>(x + 16), static_cast<int16_t>(y - 14));
    M().clock.CountingLoop(kPicturePause);
    DrawBmg(home + "\\system\\z3", static_cast<int16_t>(x + 34), static_cast<int16_t>(y - 32));
    M().clock.CountingLoop(kPicturePause);
  }
}

void PixelWalk() {
  Watch watch;
  ReadStart(watch);
  SeedFromClock();
  int16_t x = RandomBelow(kScreenWidth), y = RandomBelow(kScreenHeight);
  int16_t c1 = kBlue, c2 = kWhite;
  long steps = 0;
  DiscardKey();
  while (KeepsGoing(watch)) {
    ReadPointer(watch);
    const int16_t d1 = RandomBelow(2), d2 = RandomBelow(2), d3 = RandomBelow(2), d4 = RandomBelow(2);
    // The point may stand one past the last column or row, where its pixel is off the screen.
    if (d1 == 0) {
      if (d2 == 0 && x > 0) --x;
      if (d2 == 1 && x < kScreenWidth) ++x;
    } else {
      if (d3 == 0 && y > 0) --y;
      if (d3 == 1 && y < kScreenHeight) ++y;
    }
    const int16_t colour = d4 == 0 ? c1 : c2;
    if (++steps == kWalkStepsPerPair) {
      steps = 0;
      do {
        c1 = RandomBelow(15);
        c2 = RandomBelow(15);
      } while (c1 == c2);
    }
    M().screen.Pset(x, y, colour);
  }
}

}  // namespace zef
