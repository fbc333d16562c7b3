#pragma once
// The time of day as the PC's timer kept it (18.2 ticks a second) and the date it counts days
// on, the calibrated counting loops, and the random number generator of the BASIC runtime.
#include <cstdint>
#include <optional>
#include <string>

namespace zef {

class Host;

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
inline constexpr uint32_t kTicksPerDay = 0x1800B0;
// How long one iteration of an empty counting loop took on the machines the savers were made on:
// 30000 iterations are one clock tick.
inline constexpr double kMicrosPerLoopIteration = 1e6 / kTicksPerSecond / 30000.0;

// Machine time at which a clock that started `clock_start` seconds after midnight reaches `tick`
// ticks since that midnight (with a little to spare, so that the clock reads it then).
uint64_t MicrosAtTick(double clock_start, uint64_t tick);

class Clock {
 public:
  explicit Clock(Host& host) : host_(&host) {}
  // Time of day at power-on, in seconds since midnight.
  void SetStart(double seconds_since_midnight);
  // Seconds since midnight, in whole ticks (TIMER). Polls the host.
  double Timer();
  // Whole seconds since midnight, as TIME$ counts them. Polls the host.
  uint32_t Second();
  // "hh:mm:ss", 24-hour (TIME$). Polls the host.
  std::string TimeText() { return TimeTextOf(Second()); }
  static std::string TimeTextOf(uint32_t second);
  // The machine's own date and time, which DATE and TIME set; the host's clock is never touched.
  // A day is a count of days since 1 January 1980, the first day DOS can hold; the timer passing
  // midnight moves to the next day.
  struct Date {
    int year, month, day;
    int weekday;  // 0 Sunday .. 6 Saturday
  };
  static constexpr int kLastDay = 43829;  // 31 December 2099, the last day DOS can hold
  void SetStartDay(int day);              // the date at power-on
  Date Today();                           // polls the host
  void SetToday(int day);                 // keeps the time of day
  // Sets the time of day (seconds since midnight, under a day) to the tick that begins it, keeping the
  // date and the ticks' pace: the timer's ticks fall where they fell before.
  void SetTimeOfDay(double seconds);
  static Date DateOf(int day);
  // The day of that date; nullopt for one DOS cannot hold (before 1980, after 2099, 30 February).
  static std::optional<int> DayOf(int year, int month, int day);
  // Busy waits the length that `iterations` empty loop passes stand for.
  void CountingLoop(long iterations);

  // What Timer and Second read at a count of ticks of the day.
  static double TimerOf(uint32_t ticks);
  static uint32_t SecondOf(uint32_t ticks) { return static_cast<uint32_t>(ticks / kTicksPerSecond); }
  // The first tick of the day at which Second reads `second` or more, or the midnight that ends
  // the day (kTicksPerDay), whichever comes first.
  static uint32_t FirstTickOf(uint32_t second);
  // The ticks of the day the clock read last.
  uint32_t last_ticks() const { return static_cast<uint32_t>(read_ticks_ % kTicksPerDay); }

  // The shell watches nothing that changes before the clock reaches `tick` (a tick of the day it
  // read last, or kTicksPerDay and on for the next), unless input comes: the host may rest until
  // then. Holds until the shell says otherwise.
  void QuietUntilTick(uint32_t tick);
  // The shell watches every tick again.
  void WatchEveryTick();

 private:
  uint64_t TotalTicks();  // since midnight of the start day
  uint32_t Ticks();
  Host* host_;
  double start_ = 9 * 3600.0;
  int start_day_ = 0;
  uint64_t read_ticks_ = 0;  // at the last read, counted from the midnight of the start day
  uint64_t quiet_tick_ = 0;  // the tick the host was last told the shell is quiet until (0: none)
};

// The host's local date as a day of Clock, for a host that starts the machine on today's date.
int HostLocalDay();

// x = (x * 16598013 + 12820163) mod 2^24; each draw is x / 2^24.
class Random {
 public:
  void Seed(double seed);  // RANDOMIZE
  double Next();           // RND, in [0, 1)
  uint32_t state() const { return x_; }

 private:
  uint32_t x_ = 0x50000;
};

}  // namespace zef
