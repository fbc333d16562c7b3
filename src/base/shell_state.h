#pragma once
// The shell's global state as plain data, one struct per subsystem, reached through the current
// shell.
#include <array>
#include <cstdint>
#include <string>

#include "base/settings.h"

namespace zef {

// The directory lister's tables, replaced by every listing.
inline constexpr int kMaxFileNames = 5000;
inline constexpr int kMaxDirNames = 500;

struct DirTables {
  std::array<std::string, kMaxFileNames + 1> FileNames;  // slots 1..FileCount
  std::array<std::string, kMaxDirNames + 1> DirNames;    // slots 1..DirCount
  int16_t FileCount = 0;
  int16_t DirCount = 0;
};

struct MenuState {
  int16_t MenuChoice = 0;  // id of the item chosen in the open menu; 0 for none
  // Keyboard reach: the menu the arrows asked for next by its place on the bar (-1 none), and
  // whether the menu about to open lights its first live item, as one opened from a key does.
  int16_t next_menu = -1;
  bool opened_by_key = false;
};

inline constexpr int kWindowNumbers = 301;  // ZDI window numbers 0..300

struct WindowOrigin {
  int16_t left = 0;
  int16_t top = 0;
};

struct ZdiState {
  // Kept for the whole run: every script sees what earlier WINDOW commands left here.
  std::array<WindowOrigin, kWindowNumbers> WindowOrigins{};
};

struct MainLoop {
  int16_t left = 0, right = 0;    // button states of the current pass: -1 down, else 0
  int16_t x = 0, y = 0;           // pointer position of the current pass
  int16_t last_x = 0, last_y = 0; // position seen by the pass before
  double idle_timer = 0;          // seconds since midnight of the last movement or click
  std::string last_clock;         // what the clock box shows
  uint32_t clock_second = UINT32_MAX;  // the second of the day it shows
};

struct SoundState {
  int16_t SoundPort = 0;  // the card's base port, refreshed by every PlayWav
  int16_t SoundDma = 0;   // its DMA channel 0..7
};

// Made, it becomes the current shell, as a machine becomes the current machine.
struct ShellState {
  ShellState();
  ~ShellState();
  ShellState(const ShellState&) = delete;
  ShellState& operator=(const ShellState&) = delete;

  Settings settings;
  DirTables dir;
  std::string mouse_stub;  // the 57 bytes assembled at start-up
  MenuState menu;
  ZdiState zdi;
  MainLoop loop;
  SoundState sound;
  // Keys work the menus, boxes and accessories where the mouse alone would (set by the program).
  bool keyboard_reach = false;
};

// With no current shell, S() says so and aborts, as M() does.
ShellState& S();
void SetCurrentShell(ShellState* shell);

}  // namespace zef
