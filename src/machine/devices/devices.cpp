/*
 * Builds the chips in member order, so both controllers exist before the sound card that uses
 * them.
 */
#include "machine/devices/devices.h"

#include "machine/machine.h"

namespace zef {

Devices::Devices(Machine& machine)
    : pic(machine, [this] { Sync(); }),
      dma(machine, [this] { Sync(); }),
      sound_blaster(machine, dma, pic),
      speaker(machine),
      keyboard_controller(machine) {}

Devices::~Devices() = default;

}  // namespace zef
