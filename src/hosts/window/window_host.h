#pragma once
// The host for people: a window with the real mouse, keyboard and sound device. Time is real;
// while the shell's polls find nothing new the host sleeps until something can change.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "hosts/common/real_time_host.h"

namespace zef {

struct Machine;

// No window could be opened (no display, for instance).
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  bool square_pixels = false;                  // else 640x350 shown at 4:3, as on a monitor
  std::filesystem::path capture = "capture";   // Ctrl+F5 screenshots and Ctrl+F6 recordings
  double clock_start = 0;                      // time of day at start, seconds since midnight
  bool speak = false;                          // say each change of what the person faces
};

class WindowHost : public RealTimeHost {
 public:
  explicit WindowHost(const WindowOptions& options);  // throws NoDisplay
  ~WindowHost() override;

  // Wires the machine's sound output to the audio device. Call once the machine is made.
  void Attach(Machine& machine);
  // Everything the machine sounds is also handed here (for --audio-out).
  using AudioTap = std::function<void(const int16_t* stereo, size_t frames)>;
  void SetAudioTap(AudioTap tap);

  // Frames sent to the window so far: one only when something shown changed.
  uint64_t frames_presented() const;
  // The sound device is open: from a sound until a spell of silence after it.
  bool sound_awake() const;

 private:
  struct Impl;
  Impl& impl() const;
};

}  // namespace zef
