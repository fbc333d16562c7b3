#include "machine/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/host.h"

namespace zef {

uint64_t MicrosAtTick(double clock_start, uint64_t tick) {
  const double since_start = static_cast<double>(tick) / kTicksPerSecond - clock_start;
  return since_start <= 0 ? 0 : static_cast<uint64_t>(std::ceil(since_start * 1e6)) + 200;
}

void Clock::SetStart(double seconds_since_midnight) {
  start_ = seconds_since_midnight;
  quiet_tick_ = 0;  // the same tick falls at another moment now
}

uint32_t Clock::Ticks() {
  host_->OnPoll(Poll::Clock);
  const double seconds = start_ + static_cast<double>(host_->Micros()) / 1e6;
  read_ticks_ = static_cast<uint64_t>(std::floor(seconds * kTicksPerSecond));
  return last_ticks();
}

double Clock::TimerOf(uint32_t ticks) { return static_cast<double>(static_cast<float>(ticks / kTicksPerSecond)); }

double Clock::Timer() { return TimerOf(Ticks()); }

uint32_t Clock::Second() { return SecondOf(Ticks()); }

uint32_t Clock::FirstTickOf(uint32_t second) {
  // The estimate is off by at most a tick either way, from rounding.
  auto tick = static_cast<uint32_t>(std::ceil(second * kTicksPerSecond));
  while (tick > 0 && SecondOf(tick - 1) >= second) --tick;
  while (SecondOf(tick) < second) ++tick;
  // The day's count ends a little before its last second does.
  return std::min(tick, kTicksPerDay);
}

void Clock::QuietUntilTick(uint32_t tick) {
  const uint64_t quiet = read_ticks_ - read_ticks_ % kTicksPerDay + tick;
  if (quiet == quiet_tick_) return;  // said already, pass after pass
  quiet_tick_ = quiet;
  host_->QuietUntil(MicrosAtTick(start_, quiet));
}

void Clock::WatchEveryTick() {
  quiet_tick_ = 0;
  host_->QuietUntil(0);
}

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
