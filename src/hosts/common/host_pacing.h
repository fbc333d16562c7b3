#pragma once
// How a host with a real clock paces the shell's polls and waits: its events looked at every
// millisecond of a busy shell, a sleep to the next deadline once polls keep finding nothing new,
// and delays that pay back what a sleep overran. A host's state offers Now(), Pump() (true when an
// event came), Tend(now) (sound and frames that are due), RenderAudio(now), NextWake(now, until)
// and Sleep(now, until), and the fields used below.
#include <algorithm>
#include <cstdint>

#include "hosts/common/next_clock_tick.h"
#include "machine/host.h"
#include "machine/machine.h"

namespace zef {

inline constexpr uint64_t kPumpMicros = 1000;  // how often a busy shell's polls look at the events
// The longest sleep while the shell reads ports: the sound driver waits there for the card, and
// the next block is due the moment the last ends.
inline constexpr uint64_t kPortWaitMicros = 500;
inline constexpr uint64_t kMaxDelayDebt = 20000;
// Polls in a row that found nothing new before the host sleeps: a few passes of any loop.
inline constexpr int kIdlePolls = 64;

// The host's side of one poll. True when the poll found the shell busy: an event came, or the
// screen changed since the last poll.
template <class State>
bool TendPoll(State& w, Poll what, uint64_t now) {
  bool input = false;
  if (now - w.last_pump >= kPumpMicros) {
    input = w.Pump();
    w.last_pump = now;
  }
  w.Tend(now);
  if (what == Poll::PortRead) w.ports_read = true;
  const uint64_t generation = M().screen.generation();
  const bool busy = input || generation != w.seen_generation;
  w.seen_generation = generation;
  if (busy) w.idle_polls = 0;
  return busy;
}

// Nothing the shell can see changes before the clock's next tick, an event, a frame or a block:
// the host sleeps until then (`before_sleep` runs first), then takes its events and frames.
template <class State, class BeforeSleep>
void SleepToNextChange(State& w, uint64_t now, BeforeSleep before_sleep) {
  w.idle_polls = 0;
  // A sound begun since the last block keeps the host awake to feed it.
  w.RenderAudio(now);
  uint64_t until = w.NextWake(now, NextClockTick(w.options.clock_start, now));
  if (w.ports_read) until = std::min(until, now + kPortWaitMicros);
  w.ports_read = false;
  before_sleep();
  w.Sleep(now, until);
  now = w.Now();
  w.Pump();
  w.last_pump = now;
  w.Tend(now);
}

// Waits `micros` of machine time, taking events and showing frames meanwhile. Oversleeping is paid
// back on the next wait, so a run of short waits keeps its pace.
template <class State>
void PacedDelay(State& w, uint64_t micros) {
  uint64_t now = w.Now();
  const uint64_t credit = std::min(w.delay_debt, micros);
  w.delay_debt -= credit;
  const uint64_t until = now + micros - credit;
  for (;;) {
    if (now - w.last_pump >= kPumpMicros) {
      w.Pump();
      w.last_pump = now;
    }
    w.Tend(now);
    if (now >= until) break;
    w.RenderAudio(now);
    w.Sleep(now, w.NextWake(now, until));
    now = w.Now();
  }
  w.delay_debt = std::min(kMaxDelayDebt, w.delay_debt + (now - until));
}

}  // namespace zef
