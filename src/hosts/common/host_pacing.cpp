#include "hosts/common/host_pacing.h"

#include <algorithm>

#include "hosts/common/next_clock_tick.h"
#include "machine/machine.h"

namespace zef {

namespace {

// Sound and the frame, when due.
void Tend(RealTimeBackend& host, uint64_t now) {
  host.feed.RenderDue(host.served(), now);
  if (!host.FrameDue(now)) return;
  host.MarkPresented(now);
  host.Present(now);
}

bool PumpWhenDue(RealTimeBackend& host, uint64_t now) {
  if (now - host.last_pump < kPumpMicros) return false;
  const bool input = host.Pump();
  host.last_pump = now;
  return input;
}

// The host's side of one poll. True when the poll found the shell busy: an event came, or the
// screen changed since the last poll.
bool TendPoll(RealTimeBackend& host, Poll what, uint64_t now) {
  const bool input = PumpWhenDue(host, now);
  Tend(host, now);
  if (what == Poll::PortRead) host.ports_read = true;
  const uint64_t generation = host.served().screen.generation();
  const bool busy = input || generation != host.seen_generation;
  host.seen_generation = generation;
  if (busy) host.idle_polls = 0;
  return busy;
}

// Nothing the shell watches changes before the clock's next tick (or the moment it said it is
// quiet until), an event, a frame or a block: the host sleeps until then, then takes its events
// and frames.
void SleepToNextChange(RealTimeBackend& host, uint64_t now) {
  host.idle_polls = 0;
  // A sound begun since the last block keeps the host awake to feed it.
  host.feed.Render(host.served(), now);
  const uint64_t quiet = host.quiet_until > now ? host.quiet_until : NextClockTick(host.clock_start, now);
  uint64_t until = host.NextWake(now, quiet);
  if (host.ports_read) until = std::min(until, now + kPortWaitMicros);
  host.ports_read = false;
  host.BeforeSleep();
  host.Sleep(now, until);
  now = host.Now();
  host.Pump();
  host.last_pump = now;
  Tend(host, now);
}

void Serve(RealTimeBackend& host, Poll what) {
  const uint64_t now = host.Now();
  if (TendPoll(host, what, now) || ++host.idle_polls < kIdlePolls) return host.WhileBusy(now);
  SleepToNextChange(host, now);
}

}  // namespace

void ServePoll(RealTimeBackend& host, Poll what) {
  if (what == Poll::Pointer || what == Poll::Keyboard) host.InputRead();
  if (what != Poll::Pointer) return Serve(host, what);
  host.buttons.ReleaseSeen(host.served().mouse, host.Now());
  Serve(host, what);
  host.buttons.MarkRead();
}

void PacedDelay(RealTimeBackend& host, uint64_t micros) {
  uint64_t now = host.Now();
  const uint64_t credit = std::min(host.delay_debt, micros);
  host.delay_debt -= credit;
  const uint64_t until = now + micros - credit;
  for (;;) {
    PumpWhenDue(host, now);
    Tend(host, now);
    if (now >= until) break;
    host.feed.Render(host.served(), now);
    host.Sleep(now, host.NextWake(now, until));
    now = host.Now();
  }
  host.delay_debt = std::min(kMaxDelayDebt, host.delay_debt + (now - until));
}

}  // namespace zef
