// What a program that writes a lot costs the console, against printing the same lines plainly;
// what the usual dir listing costs per entry, against the bare one the shell's lister uses; and
// what a pipe's file on the drive adds to a command's output; and what keeping the DOS prompt's
// layer of what the person faces adds to the output.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/rig/headless_rig.h"
#include "machine/dos/console.h"

namespace {

namespace fs = std::filesystem;

// 64 KB of 79-column text lines ended by CR LF, as a program's output arrives in one read.
std::string OutputChunk() {
  std::string chunk;
  while (chunk.size() < 64 * 1024) chunk += std::string(79, 'x') + "\r\n";
  return chunk;
}

void BM_ConsoleWrite(benchmark::State& state) {
  zef::HeadlessRig rig(zef::HeadlessRig::Disk::None);
  const std::string chunk = OutputChunk();
  for (auto _ : state) zef::ConsoleWrite(chunk);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_ConsoleWrite);

// The same with the prompt facing the person: its layer brought up to date after each read of a
// program's output, as a host program's output is.
void BM_ConsoleWriteFaced(benchmark::State& state) {
  zef::HeadlessRig rig(zef::HeadlessRig::Disk::None);
  const std::string chunk = OutputChunk();
  const zef::PromptFacing prompt;
  for (auto _ : state) {
    zef::ConsoleWrite(chunk);
    zef::FaceTextScreen();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_ConsoleWriteFaced);

// The worst the prompt's layer costs: one line of output, then the whole screen read again.
void BM_FaceTextScreenPerLine(benchmark::State& state) {
  zef::HeadlessRig rig(zef::HeadlessRig::Disk::None);
  const zef::PromptFacing prompt;
  uint64_t n = 0;
  for (auto _ : state) {
    zef::ConsoleWrite("line " + std::to_string(++n) + "\r\n");
    zef::FaceTextScreen();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FaceTextScreenPerLine);

// The floor: the same bytes printed line by line, with no control codes to look at.
void BM_PrintLines(benchmark::State& state) {
  zef::HeadlessRig rig(zef::HeadlessRig::Disk::None);
  const std::string line(79, 'x');
  const size_t lines = OutputChunk().size() / (line.size() + 2);
  for (auto _ : state) {
    for (size_t i = 0; i < lines; ++i) rig.machine.screen.Print(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lines * (line.size() + 2)));
}
BENCHMARK(BM_PrintLines);

// dir of a folder of n files, the usual listing and the bare one, to NUL.
void DirOf(benchmark::State& state, const char* line) {
  zef::HeadlessRig rig;
  fs::create_directories(rig.disk / "many");
  for (int64_t i = 0; i < state.range(0); ++i) std::ofstream(rig.disk / "many" / ("f" + std::to_string(i) + ".txt")) << "x";
  for (auto _ : state) rig.machine.dos.Shell(line);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_DirListing(benchmark::State& state) { DirOf(state, "dir many > nul"); }
void BM_DirBare(benchmark::State& state) { DirOf(state, "dir many\\*.* /b > nul"); }
BENCHMARK(BM_DirListing)->Arg(500);
BENCHMARK(BM_DirBare)->Arg(500);

// 64 KB of text typed to NUL, straight and through a pipe's file and MORE.
void TypeOf(benchmark::State& state, const char* line) {
  zef::HeadlessRig rig;
  const std::string chunk = OutputChunk();
  std::ofstream(rig.disk / "big.txt", std::ios::binary) << chunk;
  for (auto _ : state) rig.machine.dos.Shell(line);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}
void BM_TypeToNul(benchmark::State& state) { TypeOf(state, "type big.txt > nul"); }
void BM_TypeThroughPipe(benchmark::State& state) { TypeOf(state, "type big.txt | more > nul"); }
BENCHMARK(BM_TypeToNul);
BENCHMARK(BM_TypeThroughPipe);

}  // namespace
