/*
 * Answers the status port with a fixed idle value and turns the reset pulse command into a
 * MachineRestart exception.
 */
#include "machine/devices/keyboard_controller.h"

#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

KeyboardController::KeyboardController(Machine& machine) {
  machine.ports.Register(
      kbc::kCommandPort, [](uint16_t) { return kbc::kIdleStatus; },
      [](uint16_t, uint8_t value) {
        if (value == kbc::kPulseReset) throw MachineRestart{};
      });
}

}  // namespace zef
