/*
 * Polls the clock against its starting reading.
 */
#include "base/wait_seconds.h"

#include "machine/machine.h"

namespace zef {

void WaitSeconds(float seconds) {
  const auto start = static_cast<float>(M().clock.Timer());
  for (;;) {
    const float elapsed = static_cast<float>(M().clock.Timer()) - start;
    // The clock restarts at midnight: without the negative test, a 2-second wait begun at 86399
    // would never end.
    if (elapsed > seconds || elapsed < 0) return;
  }
}

}  // namespace zef
