// The pacing both real-time hosts share, run over a backend whose clock moves only when it sleeps.
#include "hosts/common/host_pacing.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "hosts/common/cursor_blink.h"
#include "hosts/common/next_clock_tick.h"
#include "support/test_machine.h"

namespace zef::test {
namespace {

// The span as asked for, not the time at which the sleep really ended.
struct SleepTaken {
  uint64_t from, until;
};

// A host whose sleeps take as long as asked, plus `oversleep`.
struct FakeBackend : RealTimeBackend {
  // The first frame is not held back, so the first poll can show it.
  FakeBackend() : RealTimeBackend(0, FirstFrame::Shown) {}
  uint64_t Now() const override { return now; }
  // Reports waiting input once and clears it, so that one event does not keep the host awake for
  // good.
  bool Pump() override {
    ++pumps;
    return std::exchange(input_waiting, false);
  }
  void Present(uint64_t) override { ++frames; }
  void Sleep(uint64_t from, uint64_t until) override {
    sleeps.push_back({from, until});
    // Only an event strictly after `now` counts: once it has woken the host, `now` equals
    // `event_at`, and the same event cannot end the next sleep as well.
    if (event_at > now && event_at < until) {  // an event ends the sleep when it comes
      now = event_at;
      input_waiting = true;
      served().mouse.MoveTo(served().mouse.x() + 1, served().mouse.y());
      return;
    }
    // A sleep whose end has passed leaves the clock alone and adds no overrun.
    if (until > now) now = until + oversleep;
  }
  void WhileBusy(uint64_t) override { ++busy_polls; }
  // Equals the number of sleeps after the coming one, so it matches `sleeps.size()` only if the
  // announcement came before the sleep.
  void BeforeSleep() override { sleeps_announced = sleeps.size() + 1; }

  uint64_t now = 10000, oversleep = 0;
  uint64_t event_at = 0;  // the pointer moves then
  bool input_waiting = false;
  int pumps = 0, frames = 0, busy_polls = 0;
  size_t sleeps_announced = 0;  // how many sleeps there were once the next was announced
  std::vector<SleepTaken> sleeps;
};

class HostPacingTest : public MachineTest {
 protected:
  // The machine is attached before the first poll, which needs it. That poll shows a frame, so
  // `frames` stands at 1 when a test begins.
  HostPacingTest() {
    tm.machine.screen.EnterGraphics();
    host.machine = &tm.machine;
    ServePoll(host, Poll::Clock);  // the first frame, shown
  }
  // Polls that find nothing new, until the host sleeps (or too many have gone by).
  int PollsUntilSleep(Poll what) {
    const size_t before = host.sleeps.size();
    for (int polls = 1; polls <= 1000; ++polls) {
      ServePoll(host, what);
      if (host.sleeps.size() > before) return polls;
    }
    // No poll slept: 0 fails the callers' checks instead of looping forever.
    return 0;
  }
  FakeBackend host;
};

TEST_F(HostPacingTest, AnIdleShellSleepsAfterAFewPollsUntilTheClocksNextTick) {
  EXPECT_EQ(host.frames, 1);
  // The clock moves only in a sleep, so the polls that lead up to it take no time and it must
  // start right here.
  const uint64_t asleep_at = host.now;
  EXPECT_EQ(PollsUntilSleep(Poll::Clock), kIdlePolls);
  ASSERT_EQ(host.sleeps.size(), 1u);
  EXPECT_EQ(host.sleeps[0].from, asleep_at);
  EXPECT_EQ(host.sleeps[0].until, NextClockTick(0, asleep_at));
  EXPECT_GT(host.sleeps[0].until, asleep_at);
  EXPECT_EQ(host.sleeps_announced, 1u) << "the host was told before it slept";
  EXPECT_EQ(host.frames, 1) << "nothing changed, so no frame";
}

TEST_F(HostPacingTest, AQuietShellSleepsUntilItsNextChangeUnlessSomethingIsDueSooner) {
  constexpr uint64_t kQuiet = 900000;  // far past the clock's next tick
  struct Case {
    const char* what;
    uint64_t quiet_until;
    bool text_mode, drawn;
    uint64_t until;  // 0: the clock's next tick
  };
  // Each case starts at 10000, so a quiet spell that ends at 5000 is already over and the clock's
  // next tick applies again.
  const Case cases[] = {
      {"quiet: no wake at the clock's ticks", kQuiet, false, false, kQuiet},
      {"quiet no longer: the next tick", 5000, false, false, 0},
      {"watching every tick", 0, false, false, 0},
      {"the text cursor blinks sooner", kQuiet, true, false, NextCursorBlink(10000)},
      {"a frame drawn is shown a refresh after the last", kQuiet, false, true, 10000 + kDefaultFrameMicros},
  };
  for (const Case& c : cases) {
    // A new backend for each case, so that no idle polls or shown frames carry over. The machine
    // is shared, which is why the screen mode is set each time.
    FakeBackend fresh;
    fresh.machine = &tm.machine;
    if (c.text_mode) tm.machine.screen.EnterText();
    else tm.machine.screen.EnterGraphics();
    ServePoll(fresh, Poll::Clock);  // the first frame, shown at 10000
    fresh.quiet_until = c.quiet_until;
    // Drawn after the first frame was shown at 10000, so the change has to wait for the next
    // refresh.
    if (c.drawn) tm.machine.screen.Pset(5, 5, 4);
    for (int poll = 0; poll < 1000 && fresh.sleeps.empty(); ++poll) ServePoll(fresh, Poll::Clock);
    ASSERT_FALSE(fresh.sleeps.empty()) << c.what;
    EXPECT_EQ(fresh.sleeps[0].until, c.until ? c.until : NextClockTick(0, fresh.sleeps[0].from)) << c.what;
  }
}

TEST_F(HostPacingTest, InputEndsAQuietSleepAndThePointerIsShownAtOnce) {
  int16_t show = 1, bx = 0, cx = 0, dx = 0;
  // Mouse function 1 shows the pointer; while hidden, its move would give no new frame to look
  // for.
  tm.machine.mouse.Interrupt(show, bx, cx, dx);
  ASSERT_GT(PollsUntilSleep(Poll::Pointer), 0);  // the pointer, shown at the next refresh
  host.quiet_until = 900000;
  host.event_at = 60000;
  const int frames = host.frames, pumps = host.pumps;
  ASSERT_GT(PollsUntilSleep(Poll::Pointer), 0);
  EXPECT_EQ(host.sleeps.back().until, 900000u);
  EXPECT_EQ(host.now, 60000u) << "woken by the event";
  EXPECT_EQ(host.pumps, pumps + 1) << "its events taken as it woke";
  // PollsUntilSleep returns straight after the poll that slept, so this frame was shown within
  // that same poll.
  EXPECT_EQ(host.frames, frames + 1) << "the pointer moved, shown before the shell's next poll";
}

TEST_F(HostPacingTest, AShellThatKeepsDrawingNeverSleeps) {
  host.busy_polls = 0;
  // Five times as many polls as an idle shell needs to fall asleep, with something drawn before
  // each.
  for (int poll = 0; poll < 5 * kIdlePolls; ++poll) {
    tm.machine.screen.Pset(poll % kScreenWidth, 20, poll % 16);
    host.now += 10;
    ServePoll(host, Poll::Pointer);
  }
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(host.busy_polls, 5 * kIdlePolls);
}

TEST_F(HostPacingTest, InputKeepsTheShellAwake) {
  host.pumps = 0;
  for (int poll = 0; poll < 5 * kIdlePolls; ++poll) {
    host.input_waiting = true;
    // Without this step the clock would stand still and the events would not be looked at on each
    // poll.
    host.now += kPumpMicros;  // events are looked at once a millisecond
    ServePoll(host, Poll::Keyboard);
  }
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(host.pumps, 5 * kIdlePolls);
}

// A port read shortens the sleep that follows it. The limit must not outlast that sleep: the clock
// polls after it sleep for longer again.
TEST_F(HostPacingTest, AShellReadingPortsSleepsOnlyBriefly) {
  ASSERT_GT(PollsUntilSleep(Poll::PortRead), 0);
  EXPECT_LE(host.sleeps.back().until - host.sleeps.back().from, kPortWaitMicros);
  ASSERT_GT(PollsUntilSleep(Poll::Clock), 0);
  EXPECT_GT(host.sleeps.back().until - host.sleeps.back().from, kPortWaitMicros)
      << "the ports were read before the last sleep only";
}

TEST_F(HostPacingTest, DelaysPayBackWhatASleepOverran) {
  host.oversleep = 300;
  const uint64_t start = host.now;
  // A sleep of 1000 that runs 300 over ends at 1300 and leaves a debt of 300. The next delay of
  // 1000 then sleeps 700 and clears it.
  PacedDelay(host, 1000);
  EXPECT_EQ(host.now - start, 1300u);
  EXPECT_EQ(host.delay_debt, 300u);
  const uint64_t second = host.now;
  host.oversleep = 0;
  PacedDelay(host, 1000);
  EXPECT_EQ(host.now - second, 700u) << "the second wait is shorter by the first's overrun";
  EXPECT_EQ(host.delay_debt, 0u);
}

// The overrun is ten times the ceiling, so without the cap the delays that follow would be cut
// short until all of it was paid back.
TEST_F(HostPacingTest, DelayDebtHasACeiling) {
  host.oversleep = 10 * kMaxDelayDebt;
  PacedDelay(host, 1000);
  EXPECT_EQ(host.delay_debt, kMaxDelayDebt);
}

TEST_F(HostPacingTest, ADelayShowsTheFramesThatFallDueMeanwhile) {
  tm.machine.screen.FilledBox(0, 0, 9, 9, 4);
  PacedDelay(host, 3 * kDefaultFrameMicros);
  // The fixture's frame and one for the box. The delay spans three refreshes, but the later ones
  // find nothing changed.
  EXPECT_EQ(host.frames, 2) << "the change, shown once";
  EXPECT_LE(host.sleeps.front().until, host.sleeps.front().from + kDefaultFrameMicros);
}

}  // namespace
}  // namespace zef::test
