// What a drop-down menu costs to open and close, against the two page copies it cannot avoid,
// and what a whole ZDI script run costs on the largest sample item.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/shell_state.h"
#include "features/desktop/menus.h"
#include "features/desktop/run_dialog.h"
#include "hosts/rig/default_look.h"
#include "hosts/rig/headless_rig.h"

namespace zef {
namespace {

struct Bench : HeadlessRig {
  Bench() : HeadlessRig(Disk::None) { UseDefaultLook(machine, FreshShell().settings); }
};

void TwoPageCopies(benchmark::State& state) {
  Bench bench;
  auto& screen = bench.machine.screen;
  for (auto _ : state) {
    screen.CopyPage(0, 1);
    screen.CopyPage(1, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TwoPageCopies);

// The File menu opened by a press on its title and closed by the next press on the desktop,
// with the fewest polls a person could give it: the release, then the closing press.
void FileMenuOpenAndClose(benchmark::State& state) {
  Bench bench;
  auto& mouse = bench.machine.mouse;
  uint64_t opened_at = 0;
  bench.host.SetFeeder([&](uint64_t reads) {
    if (reads == opened_at + 1) mouse.SetButton(0, false);
    if (reads == opened_at + 2) {
      mouse.MoveTo(400, 300);
      mouse.SetButton(0, true);
    }
  });
  for (auto _ : state) {
    mouse.MoveTo(30, 5);
    mouse.SetButton(0, true);
    opened_at = bench.host.input_reads();
    FileMenu();
  }
}
BENCHMARK(FileMenuOpenAndClose);

// Every script item of the largest ZDI file on the sample disk, with the closing press already
// down so that only the script and the two page copies around it are timed.
void LargestSampleScript(benchmark::State& state) {
  Bench bench;
  const std::filesystem::path disk = ZEF_SAMPLE_DISK;
  std::filesystem::path largest;
  for (const auto& entry : std::filesystem::directory_iterator(disk / "zef" / "desktop"))
    if (entry.path().extension() == ".zdi" &&
        (largest.empty() || entry.file_size() > std::filesystem::file_size(largest)))
      largest = entry.path();
  if (largest.empty()) {
    state.SkipWithError("no sample ZDI files");
    return;
  }
  bench.machine.dos.MapDrive('C', disk);
  bench.machine.dos.ChDir("\\zef");
  bench.machine.mouse.SetButton(0, true);
  const std::string name = "desktop\\" + largest.filename().string();
  for (auto _ : state) OpenZdi(name);
  state.SetLabel(name);
}
BENCHMARK(LargestSampleScript);

}  // namespace
}  // namespace zef
