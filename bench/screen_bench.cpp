// The screen's hot paths: the page copy behind every menu and box, and text drawing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/text.h"
#include "hosts/rig/headless_rig.h"

namespace {

// Counts a page at one byte a pixel; the page copy and the memcpy both report against this figure,
// so their bytes per second compare directly.
constexpr size_t kPageBytes = size_t{zef::kScreenWidth} * zef::kScreenHeight;

void BM_CopyPage(benchmark::State& state) {
  zef::ScreenDevice screen;
  screen.EnterGraphics();
  // Colour 3 is also the byte value that fills the memcpy's source.
  screen.FilledBox(0, 0, 639, 349, 3);
  for (auto _ : state) {
    screen.CopyPage(0, 1);
    benchmark::DoNotOptimize(screen.page(1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPageBytes));
}
BENCHMARK(BM_CopyPage);

// The floor for the page copy: both buffers are allocated and filled before the loop, so only the
// copying is timed.
void BM_MemcpyOfAPage(benchmark::State& state) {
  std::vector<uint8_t> from(kPageBytes, 3), to(kPageBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPageBytes);
    benchmark::DoNotOptimize(to.data());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy as a dead
    // store.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPageBytes));
}
BENCHMARK(BM_MemcpyOfAPage);

// One line of 64 characters of ordinary text per iteration; the figure is per character.
void BM_DrawText(benchmark::State& state) {
  zef::HeadlessRig rig(zef::HeadlessRig::Disk::None);
  rig.machine.screen.EnterGraphics();
  const std::string text = "Are You Sure You Want To Reboot The Computer? File Not Found! ..";
  const auto shadow = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    // Set afresh each iteration, so each line starts at column 4 whatever DrawText does to x.
    int16_t x = 4;
    zef::DrawText(text, x, 100, 15, shadow, 1);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DrawText)->Arg(0)->Arg(1)->ArgName("shadow");

}  // namespace
