/*
 * Shows the cursor during even-numbered spans of kCursorBlinkMicros, in text mode only.
 */
#include "hosts/common/cursor_blink.h"

namespace zef {

bool CursorShown(const ScreenDevice& screen, uint64_t now) {
  return screen.mode() == ScreenMode::Text && (now / kCursorBlinkMicros) % 2 == 0;
}

}  // namespace zef
