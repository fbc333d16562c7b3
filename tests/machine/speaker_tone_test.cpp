// The PC speaker: tones through the timer and port 61h, and what SOUND refuses.
#include "machine/speaker_tone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "machine/audio_capture.h"
#include "machine/clock.h"
#include "machine/devices/devices.h"
#include "machine/errors.h"
#include "machine/port_test.h"

namespace zef::test {
namespace {

using SpeakerTest = PortTest;

// Sign changes of the left channel in [from, to), and the largest level there.
struct Wave {
  int crossings = 0;
  int peak = 0;
};
Wave Measure(const AudioCapture& audio, size_t from, size_t to) {
  Wave w;
  for (size_t i = from; i < to && i < audio.left.size(); ++i) {
    w.peak = std::max(w.peak, std::abs(int{audio.left[i]}));
    // Zero counts as not positive, and the first sample has no predecessor inside the range, so a
    // change on entry is not counted.
    if (i > from && (audio.left[i] > 0) != (audio.left[i - 1] > 0)) ++w.crossings;
  }
  return w;
}

TEST_F(SpeakerTest, SpeakerToneHasItsPitchAndLasts) {
  AudioCapture audio(tm);
  const struct {
    double hz, ticks;
  } cases[] = {{1000, kTicksPerSecond / 2}, {440, kTicksPerSecond / 4}, {2000, 0.5}};
  for (const auto& c : cases) {
    // Microseconds to samples at 44100 a second. All the tones go into one capture, so each is
    // measured from its own start.
    const auto first = static_cast<size_t>(static_cast<double>(tm.host.Micros()) * 0.0441);
    SpeakerTone(c.hz, c.ticks);
    // Longer than the longest tone, which lasts half a second, so each one has ended before the
    // next begins.
    tm.host.Delay(600000);
    const double seconds = c.ticks / kTicksPerSecond;
    const auto length = static_cast<size_t>(seconds * kAudioRate);
    size_t last = first;
    for (size_t i = first; i < audio.left.size(); ++i)
      if (audio.left[i] != 0) last = i;
    EXPECT_NE(audio.left[first], 0);
    EXPECT_NEAR(static_cast<double>(last + 1 - first), static_cast<double>(length), 2) << c.hz;
    const Wave w = Measure(audio, first, first + length);
    // A square wave changes sign twice a cycle: 440 Hz for a quarter of a second gives about 220
    // crossings.
    EXPECT_NEAR(w.crossings, 2 * c.hz * seconds, 2) << c.hz;
    EXPECT_EQ(w.peak, 6000);
    EXPECT_EQ(audio.left, audio.right);
  }
}

TEST_F(SpeakerTest, NewToneCutsTheOldOneAndZeroTicksSilences) {
  AudioCapture audio(tm);
  EXPECT_FALSE(tm.machine.devices->Sounding(tm.host.Micros()));
  SpeakerTone(500, 18);
  // Asked about times still to come: 18 ticks end between 0.98 and 1 second after the start.
  EXPECT_TRUE(tm.machine.devices->Sounding(tm.host.Micros() + 980000));
  EXPECT_FALSE(tm.machine.devices->Sounding(tm.host.Micros() + 1000000));
  tm.host.Delay(100000);
  const auto cut = audio.left.size();
  SpeakerTone(1000, 0);
  tm.host.Delay(100000);
  // The 100000 microseconds before the cut hold about 4410 samples.
  EXPECT_GT(audio.Sounding(), 4000u);
  // One sample of leeway at the cut; after it there must be silence, though the first tone had
  // most of its second left.
  EXPECT_EQ(audio.Sounding(cut + 1), 0u);
  EXPECT_FALSE(tm.machine.devices->Sounding(tm.host.Micros()));
}

TEST_F(SpeakerTest, SpeakerRefusesWhatBasicRefuses) {
  const struct {
    double hz, ticks;
  } cases[] = {{36, 1}, {32768, 1}, {1000, -1}, {1000, 65536}, {NAN, 1}};
  // NaN compares false with every bound, so a plain test for too low or too high would let it
  // through.
  for (const auto& c : cases) {
    try {
      SpeakerTone(c.hz, c.ticks);
      ADD_FAILURE() << c.hz << " " << c.ticks;
    } catch (const DosError& e) {
      EXPECT_EQ(e.code, err::kIllegalFunctionCall);
    }
  }
  // The outermost values accepted: 37 and 32767 Hz, 0 and 65535 ticks. The cases above lie just
  // beyond them.
  EXPECT_NO_THROW(SpeakerTone(37, 0));
  EXPECT_NO_THROW(SpeakerTone(32767, 65535));
}

}  // namespace
}  // namespace zef::test
