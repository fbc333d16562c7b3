// The X server side of the tests: a virtual display, and a window asked to close as a window
// manager asks it. Kept apart from the tests: the X headers define names that clash with the test
// framework's.
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "scenarios/program.h"

namespace zef::test {

namespace fs = std::filesystem;

VirtualDisplay::VirtualDisplay(const fs::path& xvfb, const std::string& screen) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return;
  server_ = std::make_unique<Process>(std::vector<std::string>{xvfb.string(), "-displayfd", std::to_string(pipe_fds[1]),
                                                               "-screen", "0", screen, "-nolisten", "tcp"});
  close(pipe_fds[1]);
  std::string number;
  char c;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_fds[0]);
  if (number.empty()) return;
  // The server has told its number; it is there for its clients once one of ours gets in.
  const std::string name = ":" + number;
  for (int tries = 0; tries < 100; ++tries) {
    if (Display* display = XOpenDisplay(name.c_str())) {
      XCloseDisplay(display);
      name_ = name;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}


bool CloseWindow(const std::string& display_name, unsigned long window) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(display);
  return sent;
}

}  // namespace zef::test
