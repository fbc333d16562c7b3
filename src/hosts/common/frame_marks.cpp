/*
 * Remembers what the last frame was drawn from, and compares the present state with it to tell
 * whether to draw again.
 */
#include "hosts/common/frame_marks.h"

#include "hosts/common/cursor_blink.h"

namespace zef {

void FrameMarks::Shown(const ScreenDevice& screen, const MouseDriver& mouse, uint64_t now) {
  generation_ = screen.generation();
  cursor_ = CursorShown(screen, now);
  pointer_ = mouse.pointer_visible();
  x_ = mouse.x();
  y_ = mouse.y();
}

bool FrameMarks::Changed(const ScreenDevice& screen, const MouseDriver& mouse, uint64_t now) const {
  // A hidden pointer may move without calling for a new frame.
  return screen.generation() != generation_ || CursorShown(screen, now) != cursor_ ||
         mouse.pointer_visible() != pointer_ || (mouse.pointer_visible() && (mouse.x() != x_ || mouse.y() != y_));
}

}  // namespace zef
