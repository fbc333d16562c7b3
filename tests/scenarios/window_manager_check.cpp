// Kept apart from the tests: the X headers define names that clash with the test framework's.
#include <X11/Xlib.h>

#include "scenarios/program.h"

namespace zef::test {

namespace {

bool redirect_refused = false;

int NoteRefusal(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) redirect_refused = true;
  return 0;
}

}  // namespace

bool HasWindowManager(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  // Only one client may redirect the root window's structure requests: the window manager.
  redirect_refused = false;
  XErrorHandler before = XSetErrorHandler(NoteRefusal);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  XSetErrorHandler(before);
  XCloseDisplay(display);
  return redirect_refused;
}

}  // namespace zef::test
