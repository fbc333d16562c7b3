/*
 * Writes fixed colour, window and sound values into the settings passed in, then switches the
 * machine's screen to graphics.
 */
#include "hosts/rig/default_look.h"

#include "base/settings.h"
#include "machine/machine.h"

namespace zef {

void UseDefaultLook(Machine& machine, Settings& settings) {
  settings.bc1 = 15;
  settings.bc2 = 8;
  settings.dbox = 7;
  settings.window = 3;
  settings.inactivetitlebar = 1;
  settings.activetitlebar = 1;
  settings.bartext = 15;
  settings.selectc = 1;
  settings.sounds = 0;
  machine.screen.EnterGraphics();
}

}  // namespace zef
