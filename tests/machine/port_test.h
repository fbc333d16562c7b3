#pragma once
// A test that talks to the machine's chips as a program does, through the port bus.
#include <cstdint>

#include "support/test_machine.h"

namespace zef::test {

class PortTest : public MachineTest {
 protected:
  void Out(uint16_t port, uint8_t value) { tm.machine.ports.Out(port, value); }
  uint8_t In(uint16_t port) { return tm.machine.ports.In(port); }
};

}  // namespace zef::test
