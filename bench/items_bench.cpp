// Number items read from a 1 MB file on a channel, against strtol over the same bytes in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "base/items.h"
#include "hosts/rig/headless_rig.h"

namespace {

// Times zef::ReadNumber on a DOS channel and std::strtol on a string over the same generated text,
// so the two byte rates can be compared directly. NumberFile builds the text once and both
// benchmarks share it; the channel one first writes it to a scratch folder mapped as drive C. Each
// round sums every number, which keeps the parsing from being optimised away.
constexpr size_t kFileBytes = 1 << 20;

// 16-bit numbers, sixteen to a line, commas between them and CR LF at the line ends.
const std::string& NumberFile() {
  static const std::string bytes = [] {
    std::mt19937 generator(20);
    std::uniform_int_distribution<int> number(-32768, 32767);
    std::string text;
    // The size is tested before each item, so the text can run a few bytes past kFileBytes and
    // ends in a separator; the last line may be short.
    for (int column = 0; text.size() < kFileBytes; column = (column + 1) % 16) {
      text += std::to_string(number(generator));
      text += column == 15 ? "\r\n" : ",";
    }
    return text;
  }();
  return bytes;
}

void BM_ReadNumberFromChannel(benchmark::State& state) {
  zef::HeadlessRig rig;
  rig.WriteFile("numbers.txt", NumberFile());
  zef::Dos& dos = rig.machine.dos;
  for (auto _ : state) {
    dos.Open("numbers.txt", zef::FileMode::Input, 1);
    long sum = 0;
    while (!dos.Eof(1)) sum += zef::ReadNumber(1);
    benchmark::DoNotOptimize(sum);
    dos.Close(1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * NumberFile().size()));
}
BENCHMARK(BM_ReadNumberFromChannel)->Unit(benchmark::kMillisecond);

void BM_StrtolOverMemory(benchmark::State& state) {
  const std::string& bytes = NumberFile();
  for (auto _ : state) {
    const char* at = bytes.c_str();
    const char* const end = at + bytes.size();
    long sum = 0;
    while (at < end) {
      char* after = nullptr;
      sum += std::strtol(at, &after, 10);
      // From "-5,12" strtol returns -5 and leaves after on the comma, then the loop below steps to
      // the 1. Without a number at this point, at would never advance.
      at = after;
      while (at < end && (*at == ',' || *at == '\r' || *at == '\n')) ++at;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StrtolOverMemory)->Unit(benchmark::kMillisecond);

}  // namespace
