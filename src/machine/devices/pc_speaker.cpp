#include "machine/devices/pc_speaker.h"

#include <algorithm>
#include <cmath>

#include "machine/machine.h"

namespace zef {

namespace {

constexpr size_t kMaxSounds = 64;

// The area under one period of a square wave that is +1 for the first half and -1 for the
// second, from phase 0 to x: averaging over each output frame keeps the wave from aliasing.
double SquareArea(double x) {
  const double u = x - std::floor(x);
  return u < 0.5 ? u : 1.0 - u;
}

}  // namespace

PcSpeaker::PcSpeaker(Machine& machine) : machine_(machine) { machine.audio.AddSource(this); }

PcSpeaker::~PcSpeaker() { machine_.audio.RemoveSource(this); }

void PcSpeaker::Tone(double hz, uint64_t start, uint64_t length) {
  const double begin = static_cast<double>(start) * kAudioRate / 1e6;
  for (Sound& sound : sounds_) sound.end = std::min(sound.end, begin);
  // Nobody renders: the oldest tones are long past.
  if (sounds_.size() >= kMaxSounds) sounds_.pop_front();
  if (length > 0) sounds_.push_back(Sound{hz, begin, begin + static_cast<double>(length) * kAudioRate / 1e6});
}

bool PcSpeaker::Sounding(uint64_t micros) const {
  const double frame = static_cast<double>(micros) * kAudioRate / 1e6;
  return std::any_of(sounds_.begin(), sounds_.end(), [frame](const Sound& sound) { return sound.end > frame; });
}

void PcSpeaker::Render(uint64_t first, size_t frames, int32_t* mix) {
  const auto from = static_cast<double>(first);
  const double to = from + static_cast<double>(frames);
  for (const Sound& sound : sounds_) {
    const double begin = std::max(sound.begin, from), end = std::min(sound.end, to);
    if (begin >= end) continue;
    const double cycles_per_frame = sound.hz / kAudioRate;
    for (auto i = static_cast<size_t>(begin - from); i < frames; ++i) {
      // The part of output frame i that the tone covers, and the wave's mean over it.
      const double a = std::max(from + static_cast<double>(i), begin);
      const double b = std::min(from + static_cast<double>(i + 1), end);
      if (a >= b) break;
      const double pa = (a - sound.begin) * cycles_per_frame, pb = (b - sound.begin) * cycles_per_frame;
      const double mean = pb - pa > 1e-9 ? (SquareArea(pb) - SquareArea(pa)) / (pb - pa)
                                         : (pa - std::floor(pa) < 0.5 ? 1.0 : -1.0);
      const double value = std::clamp(mean, -1.0, 1.0) * speaker::kLevel * (b - a);
      mix[2 * i] += static_cast<int32_t>(std::lround(value));
      mix[2 * i + 1] += static_cast<int32_t>(std::lround(value));
    }
  }
  DropSoundsBefore(to);
}

void PcSpeaker::Skip(uint64_t first, size_t frames) { DropSoundsBefore(static_cast<double>(first + frames)); }

void PcSpeaker::DropSoundsBefore(double end) {
  while (!sounds_.empty() && sounds_.front().end <= end) sounds_.pop_front();
}

}  // namespace zef
