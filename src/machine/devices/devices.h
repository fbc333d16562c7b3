#pragma once
// The chips behind the port bus. Each registers its ports with the machine's bus when made.
#include <cstdint>

#include "machine/devices/dma8237.h"
#include "machine/devices/keyboard_controller.h"
#include "machine/devices/pc_speaker.h"
#include "machine/devices/pic8259.h"
#include "machine/devices/sound_blaster.h"

namespace zef {

struct Machine;

struct Devices {
  explicit Devices(Machine& machine);
  ~Devices();
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  // Time-driven chips catch up with machine time before any of their ports answers.
  void Sync() { sound_blaster.Advance(); }
  // Something sounds at machine time `micros`: a host keeps the audio device fed meanwhile
  // instead of sleeping until the clock's next tick.
  bool Sounding(uint64_t micros) const { return sound_blaster.playing() || speaker.Sounding(micros); }

  Pic8259 pic;
  Dma8237 dma;
  SoundBlaster sound_blaster;
  PcSpeaker speaker;
  KeyboardController keyboard_controller;
};

}  // namespace zef
