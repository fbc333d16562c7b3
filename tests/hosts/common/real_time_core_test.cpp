// When a real-time host shows a frame and when it wakes: the rules the window and the page share.
#include "hosts/common/real_time_core.h"

#include <gtest/gtest.h>

#include "hosts/common/cursor_blink.h"
#include "machine/devices/devices.h"
#include "support/test_machine.h"

namespace zef::test {
namespace {

constexpr uint64_t kFar = 10000000;  // a wait that ends long after anything else is due

class RealTimeCoreTest : public MachineTest {
 protected:
  // Both cores serve the same machine and differ only in whether the first frame is held back.
  // They are attached here because serving without a machine stops the program.
  RealTimeCoreTest() {
    tm.machine.screen.EnterGraphics();
    shown.machine = held.machine = &tm.machine;
  }
  // Any change of the picture would do; the tests need only that the screen differs from the frame
  // last shown.
  void Draw() { tm.machine.screen.FilledBox(0, 0, 9, 9, 4); }

  RealTimeCore shown{0, RealTimeCore::FirstFrame::Shown};
  RealTimeCore held{0, RealTimeCore::FirstFrame::Held};
};

// The change is drawn right after the frame at 0, so it is due at kDefaultFrameMicros exactly and
// not a microsecond sooner. `force_present` sets that spacing aside: the frame is due one
// microsecond after the last.
TEST_F(RealTimeCoreTest, FramesFollowChangesAtMostOnceAFrame) {
  EXPECT_TRUE(shown.FrameDue(0)) << "the first frame";
  shown.MarkPresented(0);
  EXPECT_FALSE(shown.FrameDue(kFar)) << "nothing changed";
  Draw();
  EXPECT_FALSE(shown.FrameDue(kDefaultFrameMicros - 1)) << "a second frame within one refresh";
  EXPECT_TRUE(shown.FrameDue(kDefaultFrameMicros));
  shown.MarkPresented(kDefaultFrameMicros);
  shown.force_present = true;  // the host lost what it showed
  EXPECT_TRUE(shown.FrameDue(kDefaultFrameMicros + 1)) << "a lost frame is shown again at once";
}

TEST_F(RealTimeCoreTest, TheHostWatchesTheMachineItServesNotTheCurrentOne) {
  shown.MarkPresented(0);
  TestMachine other;  // made last, so the current machine
  other.machine.screen.EnterGraphics();
  other.machine.screen.FilledBox(0, 0, 9, 9, 4);
  // Long past any refresh, so only the lack of a change on the attached machine can keep this
  // false.
  EXPECT_FALSE(shown.FrameDue(kFar)) << "a change on another machine";
  Draw();
  EXPECT_TRUE(shown.FrameDue(kFar));
}

// EXPECT_DEATH runs the call in a child process and matches what it writes to stderr. GoogleTest
// runs suites whose names end in DeathTest before the others.
TEST(RealTimeCoreDeathTest, ServingBeforeAMachineIsAttachedStopsWithAMessage) {
  const RealTimeCore core{0, RealTimeCore::FirstFrame::Shown};
  EXPECT_DEATH((void)core.served(), "before a machine was attached");
}

// Nothing is drawn here; the passing of a blink boundary alone makes the frame due.
TEST_F(RealTimeCoreTest, TheCursorsBlinkIsAChange) {
  tm.machine.screen.EnterText();
  shown.MarkPresented(0);
  EXPECT_FALSE(shown.FrameDue(kCursorBlinkMicros - 1));
  EXPECT_TRUE(shown.FrameDue(kCursorBlinkMicros)) << "the cursor went off";
}

TEST_F(RealTimeCoreTest, AHeldFirstFrameWaitsForTheShellsFirstReadOfItsInputOrASecond) {
  EXPECT_FALSE(held.FrameDue(kFirstFrameLatestMicros - 1)) << "the shell is still drawing";
  EXPECT_TRUE(held.FrameDue(kFirstFrameLatestMicros)) << "however long the shell draws";
  // The read lifts the hold at once: 1000 is far before the latest time, yet the frame is due.
  held.InputRead();
  EXPECT_TRUE(held.FrameDue(1000)) << "the shell waits for its user";
  EXPECT_TRUE(shown.FrameDue(0)) << "a host that holds nothing back";
}

TEST_F(RealTimeCoreTest, AnUnchangedScreenWakesTheHostOnlyAtTheEndOfItsWait) {
  shown.MarkPresented(0);
  EXPECT_EQ(shown.NextWake(5000, 80000), 80000u);
}

TEST_F(RealTimeCoreTest, AChangedScreenWakesTheHostForItsNextFrame) {
  shown.MarkPresented(1000);
  Draw();
  // Counted from the frame shown at 1000, not from the time of asking, 2000.
  EXPECT_EQ(shown.NextWake(2000, kFar), 1000 + kDefaultFrameMicros);
  EXPECT_EQ(shown.NextWake(2000, 5000), 5000u) << "a wait that ends sooner";
  // The frame fell due before 30000, so the answer is the time of asking: a wake is not set in the
  // past.
  EXPECT_EQ(shown.NextWake(30000, kFar), 30000u) << "a frame overdue: at once, never earlier";
}

// The blink follows the clock, not the last frame: after a frame at 1000 the wake is at
// kCursorBlinkMicros itself, not 1000 later, and just past that boundary it is at twice the
// period.
TEST_F(RealTimeCoreTest, TextWakesTheHostForTheCursorsBlink) {
  tm.machine.screen.EnterText();
  shown.MarkPresented(1000);
  EXPECT_EQ(shown.NextWake(1000, kFar), kCursorBlinkMicros);
  shown.MarkPresented(kCursorBlinkMicros + 1);
  EXPECT_EQ(shown.NextWake(kCursorBlinkMicros + 1, kFar), 2 * kCursorBlinkMicros);
}

TEST_F(RealTimeCoreTest, SoundWakesTheHostForItsNextBlock) {
  shown.MarkPresented(0);
  tm.machine.audio.SetSink([&](const int16_t* stereo, size_t frames) { shown.feed.Take(stereo, frames); });
  tm.machine.devices->speaker.Tone(440, 0, 1000000);
  // Mixed at 4000, so the next block is due one block's length after that, though the tone began
  // at 0.
  shown.feed.Render(tm.machine, 4000);
  EXPECT_EQ(shown.NextWake(4000, kFar), 4000 + AudioFeed::kBlockMicros);
  shown.feed.SetDevice(false);
  EXPECT_EQ(shown.NextWake(4000, kFar), kFar) << "no device to feed";
  // The sink refers to this fixture's feed, so it is taken off before the fixture's members go
  // away.
  tm.machine.audio.SetSink(nullptr);
}

TEST_F(RealTimeCoreTest, AnAwakeSoundDeviceWakesTheHostForItsRestOnly) {
  shown.MarkPresented(0);
  EXPECT_EQ(shown.NextWake(5000, kFar), kFar) << "a device never woken";
  // Waking starts the spell at 0. With nothing handed over, the rest is due at kRestMicros, or at
  // once when that has passed.
  shown.feed.Woken();
  EXPECT_EQ(shown.NextWake(5000, kFar), AudioFeed::kRestMicros);
  EXPECT_EQ(shown.NextWake(AudioFeed::kRestMicros + 5, kFar), AudioFeed::kRestMicros + 5) << "a rest overdue";
  shown.feed.Rested();
  EXPECT_EQ(shown.NextWake(5000, kFar), kFar) << "a resting device";
}

// No input has been read, so the latest time for the first frame is what bounds the sleep.
TEST_F(RealTimeCoreTest, AHeldFirstFrameWakesTheHostWhenItIsDueAtTheLatest) {
  EXPECT_EQ(held.NextWake(2000, kFar), kFirstFrameLatestMicros);
  EXPECT_EQ(held.NextWake(kFirstFrameLatestMicros + 5, kFar), kFirstFrameLatestMicros + 5);
}

}  // namespace
}  // namespace zef::test
