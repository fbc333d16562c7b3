/*
 * Mixes the machine's sound up to a given time and sorts mixed blocks into sound, kept silence and
 * dropped silence. Take stamps a block with the time of the last Render, so Render must come
 * first.
 */
#include "hosts/common/audio_feed.h"

#include <algorithm>

#include "machine/devices/devices.h"
#include "machine/machine.h"

namespace zef {

void AudioFeed::Render(Machine& machine, uint64_t now) {
  last_render_ = now;
  machine.audio.RenderUntil(now);
}

bool AudioFeed::Active(const Machine& machine, uint64_t now) const {
  return device_ && (silent_run_ <= kSilenceKept || machine.devices->Sounding(now));
}

AudioFeed::Block AudioFeed::Take(const int16_t* stereo, size_t frames) {
  const bool silent = std::all_of(stereo, stereo + frames * 2, [](int16_t s) { return s == 0; });
  silent_run_ = silent ? silent_run_ + frames : 0;
  // A silent run of exactly kSilenceKept frames is still handed over.
  const Block block = !silent ? Block::Sound : silent_run_ > kSilenceKept ? Block::Dropped : Block::Silence;
  if (block != Block::Dropped) used_ = last_render_;
  return block;
}

}  // namespace zef
