// Reading a file byte by byte through a DOS channel, against the same loop over memory.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "hosts/rig/headless_rig.h"

namespace {

constexpr size_t kFileSize = 1 << 20;

std::string Bytes() {
  std::string bytes(kFileSize, '\0');
  std::mt19937 random(7);
  for (char& b : bytes) b = static_cast<char>(random() & 0xff);
  return bytes;
}

// Opens the file on channel 1 for each round and hands it to `read`, which sums its bytes.
template <class Read>
void ReadThroughChannel(benchmark::State& state, Read read) {
  zef::HeadlessRig rig;
  rig.WriteFile("big.bin", Bytes());
  for (auto _ : state) {
    rig.machine.dos.Open("big.bin", zef::FileMode::Input, 1);
    benchmark::DoNotOptimize(read(rig.machine.dos.File(1)));
    rig.machine.dos.Close(1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_ChannelGet(benchmark::State& state) {
  ReadThroughChannel(state, [](zef::DosFile& file) {
    unsigned sum = 0;
    for (int byte; (byte = file.Get()) >= 0;) sum += static_cast<unsigned>(byte);
    return sum;
  });
}
BENCHMARK(BM_ChannelGet);

void BM_ChannelPeekGet(benchmark::State& state) {
  ReadThroughChannel(state, [](zef::DosFile& file) {
    unsigned sum = 0;
    while (!file.AtEnd()) {
      sum += static_cast<unsigned>(file.Peek());
      file.Get();
    }
    return sum;
  });
}
BENCHMARK(BM_ChannelPeekGet);

void BM_MemoryLoop(benchmark::State& state) {
  const std::string bytes = Bytes();
  for (auto _ : state) {
    unsigned sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      benchmark::DoNotOptimize(i);  // one byte at a time, as a reader takes them
      sum += static_cast<unsigned char>(bytes[i]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_MemoryLoop);

}  // namespace
