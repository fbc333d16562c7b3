/*
 * Finds the first clock tick strictly after now: whole ticks since midnight, plus one, turned back
 * into machine time.
 */
#include "hosts/common/next_clock_tick.h"

#include <cmath>

#include "machine/clock.h"

namespace zef {

uint64_t NextClockTick(double clock_start, uint64_t now) {
  const double seconds = clock_start + static_cast<double>(now) / 1e6;
  return MicrosAtTick(clock_start, static_cast<uint64_t>(std::floor(seconds * kTicksPerSecond)) + 1);
}

}  // namespace zef
