/*
 * Decides when a real-time host shows a frame and how long it may sleep, from the marks of the
 * last frame, the first-frame hold and the sound feed.
 */
#include "hosts/common/real_time_core.h"

#include <algorithm>

#include "hosts/common/cursor_blink.h"
#include "machine/machine.h"
#include "util/abort_with.h"

namespace zef {

Machine& RealTimeCore::served() const {
  if (machine == nullptr) [[unlikely]] AbortWith("a real-time host served polls before a machine was attached to it");
  return *machine;
}

bool RealTimeCore::Dirty(uint64_t now) const {
  return force_present || presented.Changed(served().screen, served().mouse, now);
}

bool RealTimeCore::FrameDue(uint64_t now) const {
  // A held first frame waits for InputRead or for one second of machine time, whichever comes
  // first.
  if (!first_frame_due && now < kFirstFrameLatestMicros) return false;
  return Dirty(now) && (force_present || now - last_present >= frame_micros);
}

void RealTimeCore::MarkPresented(uint64_t now) {
  presented.Shown(served().screen, served().mouse, now);
  force_present = false;
  last_present = now;
}

uint64_t RealTimeCore::NextWake(uint64_t now, uint64_t until) const {
  uint64_t wake = until;
  if (!first_frame_due) wake = std::min(wake, std::max(now, kFirstFrameLatestMicros));
  else if (Dirty(now)) wake = std::min(wake, last_present + frame_micros);
  if (served().screen.mode() == ScreenMode::Text) wake = std::min(wake, NextCursorBlink(now));
  if (feed.Active(served(), now)) wake = std::min(wake, feed.NextBlock());
  if (feed.awake()) wake = std::min(wake, feed.RestAt());
  // A deadline may already have passed, such as a frame overdue since the last one; the wake is
  // then now, never earlier.
  return std::max(wake, now);
}

}  // namespace zef
