#include "machine/clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/host.h"

namespace zef {

void Clock::SetStart(double seconds_since_midnight) { start_ = seconds_since_midnight; }

uint32_t Clock::Ticks() {
  host_->OnPoll(Poll::Clock);
  const double seconds = start_ + static_cast<double>(host_->Micros()) / 1e6;
  const auto ticks = static_cast<uint64_t>(std::floor(seconds * kTicksPerSecond));
  return static_cast<uint32_t>(ticks % kTicksPerDay);
}

double Clock::Timer() { return static_cast<double>(static_cast<float>(Ticks() / kTicksPerSecond)); }

uint32_t Clock::Second() { return static_cast<uint32_t>(Ticks() / kTicksPerSecond); }

std::string Clock::TimeTextOf(uint32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  return text;
}

void Clock::CountingLoop(long iterations) {
  if (iterations <= 0) return;
  host_->Delay(static_cast<uint64_t>(std::llround(static_cast<double>(iterations) * kMicrosPerLoopIteration)));
}

void Random::Seed(double seed) {
  // Mix the bits of the seed's single-precision form into the middle of the state, as RANDOMIZE does.
  const auto f = static_cast<float>(seed);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  x_ = (x_ & 0xFF) | (((bits >> 16) ^ bits) & 0xFFFF) << 8;
  x_ &= 0xFFFFFF;
}

double Random::Next() {
  x_ = (x_ * 16598013u + 12820163u) & 0xFFFFFFu;
  return static_cast<double>(x_) / 16777216.0;
}

}  // namespace zef
