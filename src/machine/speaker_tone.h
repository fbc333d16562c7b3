#pragma once
// The speaker service: a tone of `hz` for `ticks` clock ticks (18.2 a second). The tone starts
// now and the call returns at once; a new tone cuts short the one sounding, and 0 ticks only
// silences it. A frequency outside 37..32767 or a length outside 0..65535 is
// err::kIllegalFunctionCall.
namespace zef {

void SpeakerTone(double hz, double ticks);

}  // namespace zef
