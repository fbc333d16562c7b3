#pragma once
// The host for people: a window with the real mouse, keyboard and sound device. Time is real;
// while the shell's polls find nothing new the host sleeps until something can change.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "machine/host.h"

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
};

class WindowHost : public Host {
 public:
  explicit WindowHost(const WindowOptions& options);  // throws NoDisplay
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Wires the machine's sound output to the audio device. Call once the machine is made.
  void Attach(Machine& machine);
  // Everything the machine sounds is also handed here (for --audio-out).
  using AudioTap = std::function<void(const int16_t* stereo, size_t frames)>;
  void SetAudioTap(AudioTap tap);

  // Frames sent to the window so far: one only when something shown changed.
  uint64_t frames_presented() const;

  uint64_t Micros() override;
  void OnPoll(Poll what) override;
  void Delay(uint64_t micros) override;

 private:
  void Serve(Poll what);  // events, frames, sound and sleep, for any poll

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zef
