#pragma once
// The desktop's speech server (speech-dispatcher) as a speaker's sink. Its client library is
// loaded only when speech is asked for, so the program starts where it is not installed.
#include <memory>

#include "hosts/window/speaker.h"

namespace zef {

std::unique_ptr<SpeechSink> SpeechDispatcherSink();

}  // namespace zef
