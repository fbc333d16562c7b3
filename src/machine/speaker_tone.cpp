/*
 * Checks a tone request and passes it to the speaker with its length turned from ticks into
 * microseconds.
 */
#include "machine/speaker_tone.h"

#include <cmath>

#include "machine/clock.h"
#include "machine/devices/devices.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

void SpeakerTone(double hz, double ticks) {
  // Testing for "not in range" also refuses NaN.
  if (!(hz >= 37 && hz <= 32767) || !(ticks >= 0 && ticks <= 65535)) throw DosError(err::kIllegalFunctionCall);
  const auto length = static_cast<uint64_t>(std::llround(ticks / kTicksPerSecond * 1e6));
  M().devices->speaker.Tone(hz, M().host.Micros(), length);
}

}  // namespace zef
