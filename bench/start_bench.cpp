// From power-on to the first frame a person sees, headless: a fresh machine and shell, settings
// read, desktop drawn, pointer shown, up to the shell's first look at its input.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/shell.h"
#include "base/shell_state.h"
#include "hosts/rig/headless_rig.h"
#include "hosts/rig/scratch_folder.h"
#include "machine/errors.h"

namespace {

namespace fs = std::filesystem;

void BM_StartToFirstFrame(benchmark::State& state) {
  const zef::ScratchFolder disk("zef-start-bench-");
  fs::copy(ZEF_SAMPLE_DISK, disk.path(), fs::copy_options::recursive);

  for (auto _ : state) {
    auto rig = std::make_unique<zef::HeadlessRig>(disk.path());
    // The shell's state on the stack, as the program keeps it: made on the heap after the rig, it
    // let the allocator hand the machine's memory back to the system at each pass, and the pass
    // then timed the page faults of taking it again.
    zef::ShellState shell;
    // The first frame is up once the pointer shows and the shell polls.
    rig->host.SetFeeder([&machine = rig->machine](uint64_t) {
      if (machine.mouse.pointer_visible()) throw zef::HostQuit{};
    });
    try {
      zef::RunShell();
    } catch (const zef::HostQuit&) {
    }
    benchmark::DoNotOptimize(rig->machine.screen.generation());
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
