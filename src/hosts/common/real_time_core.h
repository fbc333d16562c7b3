#pragma once
// What the hosts with a real clock (the window, the page) keep alike: when a frame is due, when
// the host must wake, the buttons held for the shell to see, the sound fed to the device and the
// marks of the pacing. Each host's state derives from it and adds only its own (host_pacing.h).
#include <cstdint>

#include "hosts/common/audio_feed.h"
#include "hosts/common/frame_marks.h"
#include "hosts/common/held_buttons.h"

namespace zef {

struct Machine;

inline constexpr uint64_t kDefaultFrameMicros = 1000000 / 60;  // one refresh of a 60 Hz display
// Until the shell first reads its input it is still drawing: a host that holds its first frame
// back shows none before then, or this long.
inline constexpr uint64_t kFirstFrameLatestMicros = 1000000;

struct RealTimeCore {
  // The window holds its first frame back while the shell draws; the page shows it as it comes.
  enum class FirstFrame { Held, Shown };
  RealTimeCore(double clock_start_seconds, FirstFrame first)
      : clock_start(clock_start_seconds), first_frame_due(first == FirstFrame::Shown) {}

  // The frame would differ from the one shown, or the host lost what it showed.
  bool Dirty(uint64_t now) const;
  // A frame that changed is shown once a refresh has passed since the last, a lost one at once.
  bool FrameDue(uint64_t now) const;
  // The frame made now is the one shown.
  void MarkPresented(uint64_t now);
  // The shell waits for its user: what it drew so far is the first frame.
  void InputRead() {
    if (!first_frame_due) first_frame_due = force_present = true;
  }
  // The earliest moment something may need doing: the end of a wait (`until`), the next frame to
  // show, the cursor's blink, the next sound block to hand over, the sound device's rest.
  uint64_t NextWake(uint64_t now, uint64_t until) const;
  // The machine served, from the host's Attach on.
  Machine& served() const;

  Machine* machine = nullptr;
  double clock_start;                         // time of day at start, seconds since midnight
  uint64_t frame_micros = kDefaultFrameMicros;

  bool first_frame_due;
  bool force_present = true;
  uint64_t last_present = 0;
  FrameMarks presented;  // what the frame shown last was made of

  HeldButtons buttons;
  AudioFeed feed;

  uint64_t last_pump = 0;
  uint64_t seen_generation = 0;
  int idle_polls = 0;
  bool ports_read = false;  // since the last sleep
  uint64_t delay_debt = 0;
  uint64_t quiet_until = 0;  // what the shell watches changes no sooner, unless input comes (0: every tick)
};

}  // namespace zef
