// What playing a sound costs the processor on the headless machine: PlayWav of one second of
// sound per iteration, through the driver's port writes, the DMA controller, the card, and the
// audio timeline mixed at 44100 Hz into a sink, as --audio-out runs it. The time per iteration is
// the processor time per second of sound.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "hosts/rig/headless_rig.h"
#include "machine/speaker_tone.h"
#include "sound/wav.h"

namespace zef {
namespace {

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// One second of a 440 Hz tone as an 8-bit WAV file.
std::string OneSecond(uint32_t rate, uint16_t channels) {
  const uint32_t bytes = rate * channels;
  std::string out = "RIFF";
  Put(out, 36 + bytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, channels, 2);
  Put(out, rate, 4);
  Put(out, bytes, 4);
  Put(out, channels, 2);
  Put(out, 8, 2);
  out += "data";
  Put(out, bytes, 4);
  for (uint32_t i = 0; i < bytes; ++i)
    out += static_cast<char>(128 + (i / channels * 440 * 2 / rate % 2 ? 60 : -60));
  return out;
}

struct Bench : HeadlessRig {
  Bench() {
    FreshShell();
    machine.dos.SetEnviron("BLASTER", "A220 I5 D1 T3");
    CaptureAudio([this](const int16_t* stereo, size_t frames) {
      for (size_t i = 0; i < frames; ++i) checksum += stereo[2 * i];
    });
  }
  int64_t checksum = 0;
};

void BM_PlayWavPerSecondOfSound(benchmark::State& state) {
  Bench b;
  b.WriteFile("tone.wav", OneSecond(static_cast<uint32_t>(state.range(0)), static_cast<uint16_t>(state.range(1))));
  for (auto _ : state) {
    PlayWav("tone.wav");
    benchmark::DoNotOptimize(b.checksum);
  }
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayWavPerSecondOfSound)
    ->ArgNames({"rate", "channels"})
    ->Args({11025, 1})
    ->Args({22050, 1})
    ->Args({22050, 2})
    ->Unit(benchmark::kMillisecond);

// The error beep of a full text field: a speaker tone rendered for as long as it lasts.
void BM_SpeakerTonePerSecond(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    SpeakerTone(2000, kTicksPerSecond);
    b.host.Delay(1000000);
    benchmark::DoNotOptimize(b.checksum);
  }
}
BENCHMARK(BM_SpeakerTonePerSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zef
