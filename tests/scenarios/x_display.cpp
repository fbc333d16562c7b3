// The X server side of the tests: a virtual display, and a window asked to close as a window
// manager asks it. Kept apart from the tests: the X headers define names that clash with the test
// framework's.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "scenarios/program.h"

namespace zef::test {

namespace fs = std::filesystem;

// Xvfb takes no lock of its own on a display number that it tells through -displayfd, so two
// servers started at once could both take the same number, and the clients of one would find the
// other or nothing. Each display here first takes a lock of ours on its number, and skips numbers
// that another server holds.
VirtualDisplay::VirtualDisplay(const fs::path& xvfb, const std::string& screen) {
  constexpr int kFirst = 20, kCount = 60;
  const int offset = static_cast<int>(getpid() % kCount);
  for (int i = 0; i < kCount && name_.empty(); ++i) {
    const int number = kFirst + (offset + i) % kCount;
    const std::string n = std::to_string(number);
    if (fs::exists("/tmp/.X" + n + "-lock") || fs::exists("/tmp/.X11-unix/X" + n)) continue;
    const int claim = open(("/tmp/.zef-test-x" + n + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (claim < 0) continue;
    if (flock(claim, LOCK_EX | LOCK_NB) != 0) {
      close(claim);
      continue;
    }
    claim_ = claim;
    if (Start(xvfb, screen, number)) return;
    server_.reset();
    close(claim_);
    claim_ = -1;
  }
}

VirtualDisplay::~VirtualDisplay() {
  server_.reset();
  if (claim_ >= 0) close(claim_);
}

bool VirtualDisplay::Start(const fs::path& xvfb, const std::string& screen, int number) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  const std::string name = ":" + std::to_string(number);
  // Without -noreset the server starts afresh each time its last client leaves.
  server_ = std::make_unique<Process>(std::vector<std::string>{xvfb.string(), name, "-displayfd",
                                                               std::to_string(pipe_fds[1]), "-screen", "0", screen,
                                                               "-nolisten", "tcp", "-noreset"});
  close(pipe_fds[1]);
  std::string told;
  char c;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') told += c;
  close(pipe_fds[0]);
  if (told != std::to_string(number)) return false;
  // The server is ready; it is there for its clients once one of ours gets in.
  for (int tries = 0; tries < 100; ++tries) {
    if (Display* display = XOpenDisplay(name.c_str())) {
      XCloseDisplay(display);
      name_ = name;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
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
