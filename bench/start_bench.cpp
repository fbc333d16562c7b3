// From power-on to the first frame a person sees, headless: a fresh machine and shell, settings
// read, desktop drawn, pointer shown, up to the shell's first look at its input.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/shell.h"
#include "base/shell_state.h"
#include "hosts/headless/headless_host.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;

void BM_StartToFirstFrame(benchmark::State& state) {
  const fs::path disk = fs::temp_directory_path() / ("zef-start-bench-" + std::to_string(::getpid()));
  fs::remove_all(disk);
  fs::copy(ZEF_SAMPLE_DISK, disk, fs::copy_options::recursive);

  for (auto _ : state) {
    zef::HeadlessHost host;
    auto machine = std::make_unique<zef::Machine>(host);
    zef::ShellState shell;
    zef::SetCurrentShell(&shell);
    machine->dos.MapDrive('C', disk);
    // The first frame is up once the pointer shows and the shell polls.
    host.SetFeeder([&machine](uint64_t) {
      if (machine->mouse.pointer_visible()) throw zef::HostQuit{};
    });
    try {
      zef::RunShell();
    } catch (const zef::HostQuit&) {
    }
    benchmark::DoNotOptimize(machine->screen.generation());
    machine->dos.CloseAll();
    zef::SetCurrentShell(nullptr);
  }
  fs::remove_all(disk);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
