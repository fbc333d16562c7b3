/*
 * Tells whether a full-screen request will be honoured, on X by looking at what a window manager
 * has announced on the root window. Other window systems, and a window SDL can give no details of,
 * count as yes.
 */
#include "hosts/window/window_manager.h"

#include <SDL_syswm.h>

namespace zef {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The atoms of a property of the root window (up to 1024), or none.
bool RootListsAtom(Display* display, const char* property, Atom wanted) {
  const Atom name = XInternAtom(display, property, True);
  // With only-if-exists set, None means no client ever named this atom, so no property can carry
  // it.
  if (name == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &left, &data) != Success || !data)
    return false;
  bool found = false;
  // Xlib returns 32-bit items as unsigned longs, whatever their size. With `wanted` None, one
  // entry of any value is enough.
  if (format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = wanted == None || atoms[i] == wanted;
  }
  XFree(data);
  return found;
}
#endif

}  // namespace

bool WindowManagerDoesFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version to know the struct's layout, so it is set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    return full_screen != None && RootListsAtom(display, "_NET_SUPPORTING_WM_CHECK", None) &&
           RootListsAtom(display, "_NET_SUPPORTED", full_screen);
  }
#endif
  return true;  // elsewhere the window system itself makes windows full screen
}

}  // namespace zef
