#pragma once
// The machine's sound handed to the host's sound device in blocks: mixed every few milliseconds,
// with silence passed on only for a moment after a sound, so that an idle shell feeds nothing and
// its host may sleep. A host whose device keeps waking while it has nothing to play lets the device
// rest after a spell of silence and wakes it for the next sound.
#include <cstddef>
#include <cstdint>

#include "machine/audio.h"

namespace zef {

struct Machine;

class AudioFeed {
 public:
  static constexpr uint64_t kBlockMicros = 3000;           // how often sound is handed over
  static constexpr size_t kSilenceKept = kAudioRate / 20;  // silence between sounds still handed over
  static constexpr uint64_t kRestMicros = 1000000;         // a device handed nothing this long rests

  // Without a device nothing waits for the next block.
  void SetDevice(bool present) { device_ = present; }

  // Mixes everything up to `now` (the sink takes it at once).
  void Render(Machine& machine, uint64_t now);
  // The same, when a block is due.
  void RenderDue(Machine& machine, uint64_t now) {
    if (now - last_render_ >= kBlockMicros) Render(machine, now);
  }
  uint64_t NextBlock() const { return last_render_ + kBlockMicros; }
  // Sound is playing, or a device has just begun a sound that must reach the speaker at once.
  bool Active(const Machine& machine, uint64_t now) const;

  // What a mixed block is to the device: sound, silence between sounds that it still plays, or
  // silence past that, which it is not handed.
  enum class Block { Sound, Silence, Dropped };
  Block Take(const int16_t* stereo, size_t frames);

  // The device's rest: a host that rests its device says when it woke it and when it let it rest;
  // the rest is due once nothing was handed over for kRestMicros since the later of the waking and
  // the last block handed over.
  bool awake() const { return awake_; }
  void Woken() {
    awake_ = true;
    used_ = last_render_;
  }
  void Rested() { awake_ = false; }
  uint64_t RestAt() const { return used_ + kRestMicros; }
  bool RestDue(uint64_t now) const { return awake_ && now >= RestAt(); }

 private:
  bool device_ = true;
  uint64_t last_render_ = 0;
  size_t silent_run_ = kSilenceKept + 1;
  bool awake_ = false;
  uint64_t used_ = 0;  // when the device was last handed a block, or woken
};

}  // namespace zef
