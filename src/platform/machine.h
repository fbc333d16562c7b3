#pragma once
// The machine the shell runs on, and the one current machine that the shell's routines reach.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/screen.h"

namespace zef {

inline constexpr size_t kConventionalMemory = 640 * 1024;

struct Devices;  // the chips behind the port bus (platform/devices)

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
  std::array<uint8_t, kConventionalMemory> memory{};
  std::unique_ptr<Devices> devices;
};

Machine& M();
void SetCurrentMachine(Machine* machine);

}  // namespace zef
