/*
 * Checks the request, turns ticks into whole microseconds and starts the tone at the host's
 * current time.
 */
#include "platform/speaker.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/devices/devices.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace zef {

void SpeakerTone(double hz, double ticks) {
  // Negated ranges also refuse NaN, which fails every comparison.
  if (!(hz >= 37 && hz <= 32767) || !(ticks >= 0 && ticks <= 65535)) throw DosError(err::kIllegalFunctionCall);
  const auto length = static_cast<uint64_t>(std::llround(ticks / kTicksPerSecond * 1e6));
  M().devices->speaker.Tone(hz, M().host.Micros(), length);
}

}  // namespace zef
