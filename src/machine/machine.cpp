#include "machine/machine.h"

#include "machine/devices/devices.h"
#include "util/abort_with.h"

namespace zef {

namespace {
Machine* current = nullptr;
}

Machine::Machine(Host& h) : host(h), mouse(h), keyboard(h), clock(h), ports(h) {
  SetCurrentMachine(this);
  devices = std::make_unique<Devices>(*this);
}

Machine::~Machine() {
  devices.reset();
  if (current == this) current = nullptr;
}

void Machine::Reset() {
  devices.reset();
  screen = ScreenDevice();
  // Whether a mouse driver is installed is how this machine is set up, as its drives are: a reset
  // call answers -1 only when there is one.
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  mouse.Interrupt(ax, bx, cx, dx);
  mouse = MouseDriver(host);
  mouse.SetInstalled(ax == -1);
  keyboard.Clear();
  clock.WatchEveryTick();  // the shell that said it was quiet is gone
  random = Random();
  dos.CloseAll();
  // A fresh bus drops the old devices' handlers, and the log with them: PortBus keeps no way to
  // hand its log on, so whoever set the log sets it again.
  ports.FlushLog();
  ports = PortBus(host);
  memory.fill(0);
  facing.Clear();  // its listeners stay: they are the host's
  // The sound output stays: its sink is the host's, and its timeline is the host's clock.
  devices = std::make_unique<Devices>(*this);
}

Machine& M() {
  if (current == nullptr) [[unlikely]] AbortWith("M() with no current machine: make a Machine before the shell runs");
  return *current;
}
void SetCurrentMachine(Machine* machine) { current = machine; }

}  // namespace zef
