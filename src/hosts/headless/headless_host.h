#pragma once
// The host without a window: the screen lives in memory, time is virtual and moves on only as
// the shell runs, and input comes from a feeder (the script of a batch run, or a test).
#include <cstdint>
#include <functional>

#include "machine/host.h"

namespace zef {

class HeadlessHost : public Host {
 public:
  static constexpr uint64_t kMicrosPerPoll = 1000;

  uint64_t Micros() override { return micros_; }
  void OnPoll(Poll what) override;
  void Delay(uint64_t micros) override;
  // Virtual time moves on with the polls whatever the shell watches: this is only kept, to be seen.
  void QuietUntil(uint64_t until) override { quiet_until_ = until; }
  uint64_t quiet_until() const { return quiet_until_; }

  // Called after each read of the pointer, the keyboard or the clock, with the number of such
  // reads so far. The feeder changes the machine's input (and may throw HostQuit).
  using Feeder = std::function<void(uint64_t input_reads)>;
  void SetFeeder(Feeder feeder) { feeder_ = std::move(feeder); }

  // Called whenever machine time moved on (to render sound, for instance).
  using TimeListener = std::function<void(uint64_t micros)>;
  void SetTimeListener(TimeListener listener) { time_listener_ = std::move(listener); }

  uint64_t input_reads() const { return input_reads_; }

 private:
  uint64_t micros_ = 0;
  uint64_t input_reads_ = 0;
  uint64_t quiet_until_ = 0;
  Feeder feeder_;
  TimeListener time_listener_;
};

}  // namespace zef
