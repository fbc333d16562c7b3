// One pass of the main loop on an idle desktop drawn from the default disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/main_loop.h"
#include "app/shell.h"
#include "base/shell_state.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine.h"

namespace {

std::filesystem::path CopyOfDefaultDisk() {
  std::random_device device;
  const auto disk = std::filesystem::temp_directory_path() / ("zef-bench-" + std::to_string(device()));
  std::filesystem::copy(ZEF_SAMPLE_DISK, disk, std::filesystem::copy_options::recursive);
  return disk;
}

void BM_IdleMainLoopPass(benchmark::State& state) {
  const auto disk = CopyOfDefaultDisk();
  {
    zef::HeadlessHost host;
    zef::Machine machine(host);
    zef::ShellState shell;
    zef::SetCurrentShell(&shell);
    machine.dos.MapDrive('C', disk);
    zef::StartShell();
    // The idle saver would take the desktop over for the rest of the run.
    shell.settings.blanktime = -1;
    zef::MainLoopPass();  // the first pass draws the clock and the readout

    for (auto _ : state) zef::MainLoopPass();

    state.counters["virtual_ms_per_pass"] = benchmark::Counter(
        static_cast<double>(host.Micros()) / 1000.0 / static_cast<double>(state.iterations() + 1));
    machine.dos.CloseAll();
    zef::SetCurrentShell(nullptr);
  }
  std::filesystem::remove_all(disk);
}
BENCHMARK(BM_IdleMainLoopPass);

}  // namespace
