// Starts a program on an X display and prints, in milliseconds, how long it took until the
// display first showed its complete screen, then its process id: the picture the display settles
// on (unchanged for a while, but for a few pixels such as a clock's or a pointer's), with enough
// pixels that are not black. A splash shown first and gone again, or a screen still being drawn,
// is not it. The program keeps running; the caller ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

// A picture unchanged this long (but for under 1 % of its pixels) is the one the program settled on.
constexpr double kSettledMillis = 1500;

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
  // Every second pixel of every second row is plenty to tell pictures apart.
  std::vector<uint32_t> settling, sampled;
  double settling_since = 0;
  for (;;) {
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sampled.clear();
    for (int y = 0; image && y < attributes.height; y += 2)
      for (int x = 0; x < attributes.width; x += 2) sampled.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    if (image) XDestroyImage(image);
    const size_t many = sampled.size() / 100 + 1;
    size_t differing = settling.size() == sampled.size() ? 0 : many;
    for (size_t i = 0; differing < many && i < sampled.size(); ++i) differing += settling[i] != sampled[i];
    if (differing >= many) {
      settling.swap(sampled);
      settling_since = ms;
    }
    const long lit = std::count_if(settling.begin(), settling.end(), [](uint32_t p) { return p != 0; });
    if (lit * 4 >= wanted && ms - settling_since >= kSettledMillis) {
      std::printf("%.1f %d\n", settling_since, static_cast<int>(pid));
      return 0;
    }
    if (ms > 20000) {
      std::printf("timeout %d\n", static_cast<int>(pid));
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}
