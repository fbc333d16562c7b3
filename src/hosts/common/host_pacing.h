#pragma once
// How a host with a real clock paces the shell's polls and waits: its events looked at every
// millisecond of a busy shell, a sleep to the next deadline once polls keep finding nothing new,
// and delays that pay back what a sleep overran. Written once for the real-time hosts; each host
// fills in only the calls of RealTimeBackend.
#include <cstdint>

#include "hosts/common/real_time_core.h"
#include "machine/host.h"

namespace zef {

inline constexpr uint64_t kPumpMicros = 1000;  // how often a busy shell's polls look at the events
// The longest sleep while the shell reads ports: the sound driver waits there for the card, and
// the next block is due the moment the last ends.
inline constexpr uint64_t kPortWaitMicros = 500;
inline constexpr uint64_t kMaxDelayDebt = 20000;
// Polls in a row that found nothing new before the host sleeps: a few passes of any loop.
inline constexpr int kIdlePolls = 64;

// A real-time host's own side: the shared state, and the calls that differ from host to host.
struct RealTimeBackend : RealTimeCore {
  using RealTimeCore::RealTimeCore;
  virtual ~RealTimeBackend() = default;

  virtual uint64_t Now() const = 0;                      // machine time, microseconds since power-on
  virtual bool Pump() = 0;                               // takes the events; true when input came
  virtual void Present(uint64_t now) = 0;                // shows the frame made now
  virtual void Sleep(uint64_t now, uint64_t until) = 0;  // until then, or sooner when an event comes
  virtual void WhileBusy(uint64_t /*now*/) {}            // after a poll that found the shell busy
  virtual void BeforeSleep() {}                          // the shell has nothing to do
};

// A poll of the shell: events, frames, sound and sleep, and the buttons held for its reads.
void ServePoll(RealTimeBackend& host, Poll what);

// Waits `micros` of machine time, taking events and showing frames meanwhile. Oversleeping is paid
// back on the next wait, so a run of short waits keeps its pace.
void PacedDelay(RealTimeBackend& host, uint64_t micros);

}  // namespace zef
