#pragma once
// Everything the machine sounds (sound card, PC speaker), mixed on one timeline of 44100 stereo
// frames a second. The devices are the sources; the host is the sink and decides how far to render.
#include <cstdint>
#include <functional>
#include <vector>

namespace zef {

inline constexpr int kAudioRate = 44100;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds the source's sound for `frames` stereo frames starting at frame `first` of the timeline
  // into `mix` (interleaved left, right).
  virtual void Render(uint64_t first, size_t frames, int32_t* mix) = 0;
  // The same span passes unheard: the source moves on exactly as Render would, without mixing.
  virtual void Skip(uint64_t first, size_t frames) = 0;
};

class AudioOutput {
 public:
  using Sink = std::function<void(const int16_t* stereo, size_t frames)>;

  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // Mixes and hands to the sink everything up to machine time `micros` not yet rendered. Without
  // a sink nothing is mixed, but the sources move on all the same.
  void RenderUntil(uint64_t micros);
  uint64_t rendered_frames() const { return rendered_; }
  static uint64_t FrameAt(uint64_t micros) { return micros * kAudioRate / 1000000; }

 private:
  std::vector<AudioSource*> sources_;
  Sink sink_;
  uint64_t rendered_ = 0;
  std::vector<int32_t> mix_;
  std::vector<int16_t> out_;
};

}  // namespace zef
