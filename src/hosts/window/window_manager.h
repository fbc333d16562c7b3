#pragma once
// What the window system around the window does for it.
#include <SDL.h>

namespace zef {

// Whether asking for full screen makes the window fill the display. On X only a window manager
// that takes the common full-screen request does; on a bare X server nobody acts on it.
bool WindowManagerDoesFullScreen(SDL_Window* window);

}  // namespace zef
