// Starts a program on an X display and prints, in milliseconds, how long it took until the
// display first showed a frame with enough pixels that are not black, then its process id.
// The program keeps running; the caller ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_frame MIN_PIXELS PROGRAM [ARG]...\n");
    return 2;
  }
  const long wanted = std::atol(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  const auto start = std::chrono::steady_clock::now();
  // The program's output is not ours: whoever reads ours must not wait for it to end.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawnp(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) return 1;
  for (;;) {
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    long lit = 0;
    // Every second pixel of every second row is plenty to tell a picture from black.
    for (int y = 0; image && y < attributes.height; y += 2)
      for (int x = 0; x < attributes.width; x += 2) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    if (image) XDestroyImage(image);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (lit * 4 >= wanted) {
      std::printf("%.1f %d\n", ms, static_cast<int>(pid));
      return 0;
    }
    if (ms > 20000) {
      std::printf("timeout %d\n", static_cast<int>(pid));
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}
