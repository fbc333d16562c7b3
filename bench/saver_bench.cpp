// The savers headless: how fast Pixel Walk steps when nothing holds it back, and what starting and
// ending a saver costs next to the two page copies that it cannot do without.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/shell_state.h"
#include "features/accessories/screen_saver.h"
#include "hosts/rig/headless_rig.h"
#include "machine/mouse.h"

namespace {

struct Desk : zef::HeadlessRig {
  Desk() : HeadlessRig(Disk::None), shell(FreshShell()) {
    machine.screen.EnterGraphics();
    for (int y = 0; y < zef::kScreenHeight; ++y)
      for (int x = 0; x < zef::kScreenWidth; ++x) machine.screen.Pset(x, y, (x / 8 + y / 8) % 16);
    zef::MouseShow();
  }
  zef::ShellState& shell;
};

// A walk step reads the pointer and the keyboard once each; the pointer moves after `steps` of them.
void BM_PixelWalkSteps(benchmark::State& state) {
  Desk desk;
  const auto steps = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    desk.machine.mouse.MoveTo(300, 200);
    const uint64_t start = desk.host.input_reads();
    desk.host.SetFeeder([&desk, start, steps](uint64_t reads) {
      if (reads - start == 2 * steps + 3) desk.machine.mouse.MoveTo(301, 200);
    });
    zef::PixelWalk();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_PixelWalkSteps)->Arg(100000);

// A key is always waiting, so each saver ends at its first look after the key it throws away.
void BM_SaverStartAndEnd(benchmark::State& state) {
  Desk desk;
  desk.shell.settings.saver = state.range(0) ? "randomblock" : "pixelwalk";
  desk.host.SetFeeder([&desk](uint64_t) {
    if (desk.machine.keyboard.empty()) desk.machine.keyboard.Push(' ');
  });
  for (auto _ : state) {
    zef::ScreenSaver();
    benchmark::DoNotOptimize(desk.machine.screen.page(0));
  }
  state.SetLabel(state.range(0) ? "Random Block, with its banner" : "Pixel Walk");
}
BENCHMARK(BM_SaverStartAndEnd)->Arg(0)->Arg(1);

void BM_TwoPageCopies(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    desk.machine.screen.CopyPage(0, 1);
    desk.machine.screen.CopyPage(1, 0);
    benchmark::DoNotOptimize(desk.machine.screen.page(0));
  }
}
BENCHMARK(BM_TwoPageCopies);

}  // namespace
