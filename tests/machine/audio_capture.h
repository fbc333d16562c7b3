#pragma once
// Everything the machine sounds, frame by frame from power-on, as the headless host renders it.
#include <cstdint>
#include <vector>

#include "support/test_machine.h"

namespace zef::test {

struct AudioCapture {
  explicit AudioCapture(TestMachine& tm) {
    tm.CaptureAudio([this](const int16_t* stereo, size_t frames) {
      for (size_t i = 0; i < frames; ++i) {
        left.push_back(stereo[2 * i]);
        right.push_back(stereo[2 * i + 1]);
      }
    });
  }
  // How many frames from `from` on have a left channel that is not silent.
  size_t Sounding(size_t from = 0) const {
    size_t n = 0;
    for (size_t i = from; i < left.size(); ++i) n += left[i] != 0;
    return n;
  }
  std::vector<int16_t> left, right;
};

}  // namespace zef::test
