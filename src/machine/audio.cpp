/*
 * Moves the sources along one timeline, from `rendered_` to the frame of a given time, summing in
 * 32 bits and clamping to 16 for the sink. Sources are not owned.
 */
#include "machine/audio.h"

#include <algorithm>

namespace zef {

void AudioOutput::AddSource(AudioSource* source) { sources_.push_back(source); }

void AudioOutput::RemoveSource(AudioSource* source) { std::erase(sources_, source); }

void AudioOutput::RenderUntil(uint64_t micros) {
  const uint64_t until = FrameAt(micros);
  // `rendered_` advances here too, so a sink set later gets no backlog.
  if (!sink_) {
    if (rendered_ >= until) return;
    for (AudioSource* source : sources_) source->Skip(rendered_, static_cast<size_t>(until - rendered_));
    rendered_ = until;
    return;
  }
  while (rendered_ < until) {
    // 10000 pending frames go out as 4096, 4096 and 1808.
    const size_t frames = static_cast<size_t>(std::min<uint64_t>(until - rendered_, 4096));
    // Sources add to the mix, so it starts at zero.
    mix_.assign(frames * 2, 0);
    for (AudioSource* source : sources_) source->Render(rendered_, frames, mix_.data());
    out_.resize(frames * 2);
    for (size_t i = 0; i < frames * 2; ++i)
      out_[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], -32768, 32767));
    if (sink_) sink_(out_.data(), frames);
    rendered_ += frames;
  }
}

}  // namespace zef
