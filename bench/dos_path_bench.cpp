// Looking up a path on a drive, in a folder of as many files as the argument: a name typed as the
// host spells it in upper case, one the host spells in lower case, and one that is not there, as
// the search for a program meets each of its candidates.
#include <benchmark/benchmark.h>

#include <string>

#include "hosts/rig/headless_rig.h"

namespace {

void LookUp(benchmark::State& state, const char* path) {
  zef::HeadlessRig rig;
  for (int64_t i = 0; i < state.range(0); ++i) rig.WriteFile("SUB/file" + std::to_string(i) + ".txt", "x");
  rig.WriteFile("SUB/UPPER.TXT", "x");
  rig.WriteFile("SUB/lower.txt", "x");
  for (auto _ : state) benchmark::DoNotOptimize(rig.machine.dos.Exists(path));
}

void BM_ExistsUpperCaseHost(benchmark::State& state) { LookUp(state, "\\SUB\\UPPER.TXT"); }
BENCHMARK(BM_ExistsUpperCaseHost)->Arg(16)->Arg(256);

void BM_ExistsLowerCaseHost(benchmark::State& state) { LookUp(state, "\\SUB\\LOWER.TXT"); }
BENCHMARK(BM_ExistsLowerCaseHost)->Arg(16)->Arg(256);

void BM_ExistsMissing(benchmark::State& state) { LookUp(state, "\\SUB\\PROG.COM"); }
BENCHMARK(BM_ExistsMissing)->Arg(16)->Arg(256);

}  // namespace
