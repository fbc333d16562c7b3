#pragma once
// The AT keyboard controller, as far as a program reaches it: its status, and the command that
// pulses the processor's reset line.
#include <cstdint>

namespace zef {

struct Machine;

namespace kbc {
inline constexpr uint16_t kCommandPort = 0x64;  // read: the status
inline constexpr uint8_t kPulseReset = 0xFE;
// Status: the self-test passed, the keyboard is not locked, both buffers empty.
inline constexpr uint8_t kIdleStatus = 0x14;
}  // namespace kbc

class KeyboardController {
 public:
  explicit KeyboardController(Machine& machine);
};

}  // namespace zef
