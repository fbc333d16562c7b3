#pragma once
// Where the shell's drawing tests start: the graphics screen, the default disk's frame colours
// (a cyan client area, so that it stands out from the white frames) and the sounds off.
#include "base/shell_state.h"
#include "machine/machine.h"

namespace zef::test {

inline void UseDefaultLook() {
  Settings& s = S().settings;
  s.bc1 = 15;
  s.bc2 = 8;
  s.dbox = 7;
  s.window = 3;
  s.inactivetitlebar = 1;
  s.activetitlebar = 1;
  s.bartext = 15;
  s.selectc = 1;
  s.sounds = 0;
  M().screen.EnterGraphics();
}

}  // namespace zef::test
