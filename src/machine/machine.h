#pragma once
// The machine the shell runs on, and the one current machine that the shell's routines reach.
#include <array>
#include <cstdint>
#include <memory>

#include "machine/audio.h"
#include "machine/clock.h"
#include "machine/dos/dos.h"
#include "machine/facing.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/ports.h"
#include "machine/screen.h"

namespace zef {

inline constexpr size_t kConventionalMemory = 640 * 1024;

struct Devices;  // the chips behind the port bus (machine/devices)

struct Machine {
  explicit Machine(Host& host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power-on state of everything but the drives, the environment and the host.
  void Reset();

  Host& host;
  ScreenDevice screen;
  MouseDriver mouse;
  Keyboard keyboard;
  Clock clock;
  Random random;
  Dos dos;
  PortBus ports;
  AudioOutput audio;
  Facing facing;  // what the person faces, in words
  std::array<uint8_t, kConventionalMemory> memory{};
  std::unique_ptr<Devices> devices;
};

// With no current machine, M() says so and aborts: there is nothing it could hand back.
Machine& M();
void SetCurrentMachine(Machine* machine);

}  // namespace zef
