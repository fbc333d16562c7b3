// The audio feed: blocks mixed at their cadence, and silence handed to the device only for a
// moment after a sound, so that an idle shell lets its host sleep.
#include "hosts/common/audio_feed.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/devices/devices.h"
#include "support/test_machine.h"

namespace zef::test {
namespace {

// Blocks that divide the gap kept, so that one ends right on it.
constexpr size_t kBlockFrames = 105;
static_assert(AudioFeed::kSilenceKept % kBlockFrames == 0);

AudioFeed::Block Feed(AudioFeed& feed, bool sound) {
  std::vector<int16_t> block(kBlockFrames * 2, 0);
  if (sound) block[kBlockFrames] = 1;  // one sample is enough to be heard
  return feed.Take(block.data(), kBlockFrames);
}

TEST(AudioFeed, SilenceAfterASoundIsHandedOverOnlyAsLongAsTheGapKept) {
  using Block = AudioFeed::Block;
  AudioFeed feed;
  EXPECT_EQ(Feed(feed, false), Block::Dropped) << "silence before any sound";
  EXPECT_EQ(Feed(feed, true), Block::Sound);
  size_t handed = 0;
  while (Feed(feed, false) == Block::Silence) handed += kBlockFrames;
  EXPECT_EQ(handed, AudioFeed::kSilenceKept);
  EXPECT_EQ(Feed(feed, false), Block::Dropped) << "silence stays dropped";
  EXPECT_EQ(Feed(feed, true), Block::Sound) << "a new sound";
  EXPECT_EQ(Feed(feed, false), Block::Silence) << "the gap starts again after it";
}

TEST_F(MachineTest, TheFeedStaysActiveWhileSoundOrItsGapLastsOrADeviceSounds) {
  AudioFeed feed;
  EXPECT_FALSE(feed.Active(tm.machine, 0)) << "nothing sounds yet";
  Feed(feed, true);
  EXPECT_TRUE(feed.Active(tm.machine, 0));
  while (Feed(feed, false) != AudioFeed::Block::Dropped) EXPECT_TRUE(feed.Active(tm.machine, 0));
  EXPECT_FALSE(feed.Active(tm.machine, 0)) << "past the gap kept";

  // A tone begun since the last block must reach the speaker, though the blocks so far were silent.
  tm.machine.devices->speaker.Tone(440, 1000, 100000);
  EXPECT_TRUE(feed.Active(tm.machine, 1000));
  feed.SetDevice(false);
  EXPECT_FALSE(feed.Active(tm.machine, 1000)) << "no device waits for the sound";
}

// The device rests once nothing was handed over for the spell kept since its waking or the last
// block handed over, sound or silence between sounds; silence dropped does not keep it awake.
TEST_F(MachineTest, TheDeviceRestsASpellAfterTheLastBlockHandedOver) {
  constexpr uint64_t kRest = AudioFeed::kRestMicros;
  AudioFeed feed;
  tm.machine.audio.SetSink([&](const int16_t* stereo, size_t frames) { feed.Take(stereo, frames); });
  EXPECT_FALSE(feed.RestDue(10 * kRest)) << "a device never woken";
  feed.Woken();
  EXPECT_TRUE(feed.awake());
  EXPECT_FALSE(feed.RestDue(kRest - 1));
  EXPECT_TRUE(feed.RestDue(kRest)) << "woken, and handed nothing";

  tm.machine.devices->speaker.Tone(440, 500000, 10000);
  feed.Render(tm.machine, 510000);  // the sound
  feed.Render(tm.machine, 520000);  // silence after it, still handed over
  EXPECT_FALSE(feed.RestDue(kRest + 519999));
  EXPECT_EQ(feed.RestAt(), kRest + 520000);
  feed.Render(tm.machine, 900000);  // silence dropped
  EXPECT_EQ(feed.RestAt(), kRest + 520000) << "dropped silence kept the device awake";
  EXPECT_TRUE(feed.RestDue(kRest + 520000));
  feed.Rested();
  EXPECT_FALSE(feed.awake());
  EXPECT_FALSE(feed.RestDue(10 * kRest)) << "a device resting already";
  tm.machine.audio.SetSink(nullptr);
}

TEST_F(MachineTest, BlocksAreMixedAtTheirCadence) {
  AudioFeed feed;
  uint64_t mixed = 0;
  tm.machine.audio.SetSink([&](const int16_t*, size_t frames) { mixed += frames; });
  feed.RenderDue(tm.machine, AudioFeed::kBlockMicros - 1);
  EXPECT_EQ(mixed, 0u) << "a block before its time";
  feed.RenderDue(tm.machine, AudioFeed::kBlockMicros);
  EXPECT_EQ(mixed, AudioOutput::FrameAt(AudioFeed::kBlockMicros));
  EXPECT_EQ(feed.NextBlock(), 2 * AudioFeed::kBlockMicros);
  feed.Render(tm.machine, AudioFeed::kBlockMicros + 10);
  EXPECT_EQ(mixed, AudioOutput::FrameAt(AudioFeed::kBlockMicros + 10)) << "mixed at once when asked";
  EXPECT_EQ(feed.NextBlock(), 2 * AudioFeed::kBlockMicros + 10);
  tm.machine.audio.SetSink(nullptr);
}

}  // namespace
}  // namespace zef::test
