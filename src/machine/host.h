#pragma once
// The host the machine runs on: a window for people, or headless for tests and batch runs.
// The machine calls the host on every poll of its input, its clock and its ports; that is where
// the host applies input, moves time on, presents the screen and sleeps while nothing happens.
#include <cstdint>

namespace zef {

enum class Poll { Pointer, Keyboard, Clock, PortRead };

class Host {
 public:
  virtual ~Host() = default;
  // Machine time in microseconds since power-on; never goes back.
  virtual uint64_t Micros() = 0;
  // The shell read the pointer, the keyboard, the clock or a port.
  virtual void OnPoll(Poll what) = 0;
  // A busy wait of a fixed length: what an empty counting loop of the shell stands for.
  virtual void Delay(uint64_t micros) = 0;
  // Nothing the shell watches changes before machine time `until` unless input comes (0: it
  // watches every tick of the clock, as it does unless it says otherwise). A host that sleeps
  // while the shell's polls find nothing new may sleep that long; one with virtual time has no
  // use for it.
  virtual void QuietUntil(uint64_t until) = 0;
};

}  // namespace zef
