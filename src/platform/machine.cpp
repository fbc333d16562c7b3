/*
 * Builds, resets and tears down the machine, and keeps the pointer M() follows, which must be set
 * first.
 */
#include "platform/machine.h"

#include "platform/devices/devices.h"

namespace zef {

namespace {
Machine* current = nullptr;
}

Machine::Machine(Host& h) : host(h) {
  SetCurrentMachine(this);
  devices = std::make_unique<Devices>(*this);
}

Machine::~Machine() {
  devices.reset();
  if (current == this) current = nullptr;
}

void Machine::Reset() {
  // Devices go first and come back last, since they are built on the machine whose parts are
  // replaced between.
  devices.reset();
  screen = ScreenDevice();
  mouse = MouseDriver();
  keyboard.Clear();
  random = Random();
  dos.CloseAll();
  ports = PortBus();
  memory.fill(0);
  audio = AudioOutput();
  devices = std::make_unique<Devices>(*this);
}

Machine& M() { return *current; }
void SetCurrentMachine(Machine* machine) { current = machine; }

}  // namespace zef
