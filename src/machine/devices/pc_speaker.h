#pragma once
// The PC speaker as the BASIC runtime drives it: a square wave from the timer's channel 2 for a
// number of clock ticks, after which the runtime's tick handler switches it off again.
#include <cstdint>
#include <deque>

#include "machine/audio.h"

namespace zef {

struct Machine;

namespace speaker {
inline constexpr int32_t kLevel = 6000;  // the speaker is loud; keep it below the sound card
}

class PcSpeaker : public AudioSource {
 public:
  explicit PcSpeaker(Machine& machine);
  ~PcSpeaker() override;
  PcSpeaker(const PcSpeaker&) = delete;
  PcSpeaker& operator=(const PcSpeaker&) = delete;

  // A tone of `hz` from machine time `start` for `length` microseconds; it cuts short the one
  // sounding. A length of 0 only ends the tone sounding.
  void Tone(double hz, uint64_t start, uint64_t length);
  void Render(uint64_t first, size_t frames, int32_t* mix) override;
  void Skip(uint64_t first, size_t frames) override;
  // A tone sounds, or is still to start, at machine time `micros`.
  bool Sounding(uint64_t micros) const;

 private:
  struct Sound {
    double hz;
    double begin, end;  // frames of the audio timeline
  };
  void DropSoundsBefore(double end);  // frames of the timeline

  Machine& machine_;
  std::deque<Sound> sounds_;
};

}  // namespace zef
