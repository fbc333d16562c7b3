#pragma once
// Listens to everything the machine sounds (card and speaker) while a test runs.
#include <cstdint>
#include <string>

#include "support/test_machine.h"

namespace zef::test {

class AudioMeter {
 public:
  explicit AudioMeter(TestMachine& tm) : tm_(tm) {
    tm.machine.audio.SetSink([this](const int16_t* stereo, size_t frames) {
      for (size_t i = 0; i < frames; ++i)
        if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0) ++sounding_;
    });
    tm.host.SetTimeListener([&machine = tm.machine](uint64_t micros) { machine.audio.RenderUntil(micros); });
  }
  ~AudioMeter() {
    tm_.host.SetTimeListener(nullptr);
    tm_.machine.audio.SetSink(nullptr);
  }
  AudioMeter(const AudioMeter&) = delete;
  AudioMeter& operator=(const AudioMeter&) = delete;

  // Stereo frames that held any sound, up to the machine's present time.
  uint64_t SoundingFrames() {
    tm_.machine.audio.RenderUntil(tm_.host.Micros());
    return sounding_;
  }

 private:
  TestMachine& tm_;
  uint64_t sounding_ = 0;
};

// A mono 8-bit RIFF WAVE file of `samples` bytes of a loud square wave at 11025 Hz.
inline std::string SquareWav(uint32_t samples) {
  std::string wav;
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  const auto put16 = [&](uint16_t v) {
    wav += static_cast<char>(v & 0xFF);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  put32(36 + samples);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);      // PCM
  put16(1);      // mono
  put32(11025);  // samples a second
  put32(11025);  // bytes a second
  put16(1);
  put16(8);
  wav += "data";
  put32(samples);
  for (uint32_t i = 0; i < samples; ++i) wav += static_cast<char>(i / 8 % 2 ? 0x20 : 0xE0);
  return wav;
}

// A Sound Blaster at 220h, on DMA channel 1 and interrupt 5, as BLASTER names it.
inline void InstallSoundCard(TestMachine& tm) { tm.machine.dos.SetEnviron("BLASTER", "A220 I5 D1 T4"); }

}  // namespace zef::test
