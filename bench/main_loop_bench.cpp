// One pass of the main loop on an idle desktop drawn from the default disk.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/main_loop.h"
#include "app/shell.h"
#include "base/shell_state.h"
#include "hosts/rig/headless_rig.h"

namespace {

void BM_IdleMainLoopPass(benchmark::State& state) {
  zef::HeadlessRig rig;
  std::filesystem::copy(ZEF_SAMPLE_DISK, rig.disk, std::filesystem::copy_options::recursive);
  zef::ShellState& shell = rig.FreshShell();
  zef::StartShell();
  // The idle saver would take the desktop over for the rest of the run.
  shell.settings.blanktime = -1;
  zef::MainLoopPass();  // the first pass draws the clock and the readout

  for (auto _ : state) zef::MainLoopPass();

  state.counters["virtual_ms_per_pass"] = benchmark::Counter(
      static_cast<double>(rig.host.Micros()) / 1000.0 / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_IdleMainLoopPass);

}  // namespace
