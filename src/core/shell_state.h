#pragma once
// The shell's global state, one plain struct per subsystem, reached through the current shell.
#include <string>

#include "core/main_loop.h"
#include "core/settings.h"
#include "desktop/menus.h"
#include "io/dir_list.h"
#include "sound/blaster.h"
#include "zdi/run_zdi.h"

namespace zef {

struct ShellState {
  Settings settings;
  DirTables dir;
  std::string mouse_stub;  // the 57 bytes assembled at start-up
  MenuState menu;
  ZdiState zdi;
  MainLoop loop;
  SoundState sound;
};

ShellState& S();
void SetCurrentShell(ShellState* shell);

}  // namespace zef
