#include "machine/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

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

uint64_t Clock::TotalTicks() {
  host_->OnPoll(Poll::Clock);
  const double seconds = start_ + static_cast<double>(host_->Micros()) / 1e6;
  read_ticks_ = static_cast<uint64_t>(std::floor(std::max(seconds, 0.0) * kTicksPerSecond));
  return read_ticks_;
}

uint32_t Clock::Ticks() { return static_cast<uint32_t>(TotalTicks() % kTicksPerDay); }

void Clock::SetStartDay(int day) { start_day_ = std::clamp(day, 0, kLastDay); }

Clock::Date Clock::Today() {
  return DateOf(std::min(start_day_ + static_cast<int>(TotalTicks() / kTicksPerDay), kLastDay));
}

void Clock::SetToday(int day) {
  start_day_ = std::clamp(day, 0, kLastDay) - static_cast<int>(TotalTicks() / kTicksPerDay);
}

void Clock::SetTimeOfDay(double seconds) {
  const uint64_t now = TotalTicks();
  // The first tick at or after the time, so that the clock never shows a second before it.
  const auto target = static_cast<long long>(std::ceil(std::clamp(seconds, 0.0, 86399.99) * kTicksPerSecond - 1e-6));
  // Moving the start by whole ticks keeps every tick where the host expects it; the count since
  // the start day stays at or above that day's midnight, so the date stays.
  const auto shift = static_cast<double>(target - static_cast<long long>(now % kTicksPerDay));
  start_ += shift / kTicksPerSecond;
  quiet_tick_ = 0;  // the same tick falls at another moment now
}

namespace {
constexpr int kDaysFrom1970To1980 = 3652;
}

Clock::Date Clock::DateOf(int day) {
  // The civil calendar counted in 400-year eras from 1 March of year 0, so that the leap day
  // falls last in its year.
  const int64_t z = static_cast<int64_t>(day) + kDaysFrom1970To1980 + 719468;
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const auto y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  const auto weekday = static_cast<int>((static_cast<int64_t>(day) + kDaysFrom1970To1980 + 4) % 7);  // 1970 began on a Thursday
  return {y, m, d, weekday};
}

std::optional<int> Clock::DayOf(int year, int month, int day) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kLengths[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 - kDaysFrom1970To1980;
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

int HostLocalDay() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return Clock::DayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0);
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
