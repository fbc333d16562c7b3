// The interrupt controller, the keyboard controller and the PC speaker.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_capture.h"
#include "platform/clock.h"
#include "platform/devices/devices.h"
#include "platform/errors.h"
#include "platform/port_test.h"
#include "platform/speaker.h"

namespace zef::test {
namespace {

// Tests raise interrupt lines on the controller object, as a device would, and act as the
// processor's side through ports 20h and 21h.
class DevicesTest : public PortTest {
 protected:
  Pic8259& pic() { return tm.machine.devices->pic; }
};

TEST_F(DevicesTest, InterruptStaysInServiceUntilAnEndOfInterrupt) {
  pic().SetLine(5, true);
  Out(0x20, 0x0B);
  EXPECT_EQ(In(0x20), 0x20) << "in service";
  Out(0x20, 0x0A);
  EXPECT_EQ(In(0x20), 0x00) << "no longer requested";
  pic().SetLine(3, true);  // a higher priority nests
  pic().SetLine(7, true);  // a lower one waits
  EXPECT_EQ(pic().in_service(), 0x28);
  EXPECT_EQ(pic().requested(), 0x80);
  const uint8_t after_each_eoi[] = {0x20, 0x80, 0x00};
  for (uint8_t expected : after_each_eoi) {
    Out(0x20, 0x20);
    EXPECT_EQ(pic().in_service(), expected);
  }
}

TEST_F(DevicesTest, MaskedRequestWaitsOnlyWhileItsLineStaysHigh) {
  Out(0x21, 0x20);
  EXPECT_EQ(In(0x21), 0x20);
  pic().SetLine(5, true);
  EXPECT_EQ(pic().in_service(), 0);
  EXPECT_EQ(pic().requested(), 0x20);
  // Opening the mask is enough to deliver the waiting request, with no new change on the line.
  Out(0x21, 0x00);
  EXPECT_EQ(pic().in_service(), 0x20);
  Out(0x20, 0x65);  // specific end of interrupt for line 5
  EXPECT_EQ(pic().in_service(), 0);

  // The line has stayed high since its first request, so it must fall before it can make another.
  pic().SetLine(5, false);
  Out(0x21, 0x20);
  pic().SetLine(5, true);
  pic().SetLine(5, false);  // acknowledged at the device before anything took it
  Out(0x21, 0x00);
  EXPECT_EQ(pic().in_service(), 0);
  pic().SetLine(5, true);
  pic().SetLine(5, true);
  EXPECT_EQ(pic().in_service(), 0x20);
  Out(0x20, 0x20);
  // The second SetLine(5, true) brought no rising edge, so nothing is left to take after the end
  // of interrupt.
  EXPECT_EQ(pic().in_service(), 0) << "a line held high is one request";
}

TEST_F(DevicesTest, InitialisationWordsDoNotChangeTheMask) {
  Out(0x21, 0xFF);
  Out(0x20, 0x11);  // ICW1: cascade, ICW4 follows
  // After the first word, the next three writes to port 21h complete the sequence and none of them
  // lands in the mask. The mask reads zero because the sequence starts by clearing the FFh set
  // above, and the write after it is an ordinary mask again.
  Out(0x21, 0x08);
  Out(0x21, 0x04);
  Out(0x21, 0x01);
  EXPECT_EQ(In(0x21), 0x00);
  Out(0x21, 0xB8);
  EXPECT_EQ(In(0x21), 0xB8);
}

TEST_F(DevicesTest, KeyboardControllerResetsTheMachineOnFEh) {
  EXPECT_EQ(In(0x64) & 0x02, 0) << "ready for a command";
  EXPECT_NO_THROW(Out(0x64, 0xAE));
  // The reset reaches the caller as an exception out of the port write, while another command such
  // as AEh returns normally.
  EXPECT_THROW(Out(0x64, 0xFE), MachineRestart);
}

// Sign changes of the left channel in [from, to), and the largest level there.
struct Wave {
  int crossings = 0;
  int peak = 0;
};
Wave Measure(const AudioCapture& audio, size_t from, size_t to) {
  Wave w;
  // The range may run past the end of the capture, and only the frames that exist are measured.
  for (size_t i = from; i < to && i < audio.left.size(); ++i) {
    w.peak = std::max(w.peak, std::abs(int{audio.left[i]}));
    if (i > from && (audio.left[i] > 0) != (audio.left[i - 1] > 0)) ++w.crossings;
  }
  return w;
}

TEST_F(DevicesTest, SpeakerToneHasItsPitchAndLasts) {
  AudioCapture audio(tm);
  const struct {
    double hz, ticks;
  } cases[] = {{1000, kTicksPerSecond / 2}, {440, kTicksPerSecond / 4}, {2000, 0.5}};
  for (const auto& c : cases) {
    // Capture began with the machine's clock, so time in microseconds times 0.0441 is the index of
    // the frame where the tone starts.
    const auto first = static_cast<size_t>(static_cast<double>(tm.host.Micros()) * 0.0441);
    SpeakerTone(c.hz, c.ticks);
    tm.host.Delay(600000);
    const double seconds = c.ticks / kTicksPerSecond;
    const auto length = static_cast<size_t>(seconds * kAudioRate);
    size_t last = first;
    for (size_t i = first; i < audio.left.size(); ++i)
      if (audio.left[i] != 0) last = i;
    EXPECT_NE(audio.left[first], 0);
    EXPECT_NEAR(static_cast<double>(last + 1 - first), static_cast<double>(length), 2) << c.hz;
    const Wave w = Measure(audio, first, first + length);
    // For 440 Hz over a quarter of a second this expects 220 crossings, give or take two for the
    // edges.
    EXPECT_NEAR(w.crossings, 2 * c.hz * seconds, 2) << c.hz;
    EXPECT_EQ(w.peak, 6000);
    EXPECT_EQ(audio.left, audio.right);
  }
}

TEST_F(DevicesTest, NewToneCutsTheOldOneAndZeroTicksSilences) {
  AudioCapture audio(tm);
  EXPECT_FALSE(tm.machine.devices->Sounding(tm.host.Micros()));
  SpeakerTone(500, 18);
  EXPECT_TRUE(tm.machine.devices->Sounding(tm.host.Micros() + 980000));
  EXPECT_FALSE(tm.machine.devices->Sounding(tm.host.Micros() + 1000000));
  tm.host.Delay(100000);
  const auto cut = audio.left.size();
  SpeakerTone(1000, 0);
  tm.host.Delay(100000);
  // The first tone had 100 ms, about 4,410 frames, before it was cut.
  EXPECT_GT(audio.Sounding(), 4000u);
  EXPECT_EQ(audio.Sounding(cut + 1), 0u);
  EXPECT_FALSE(tm.machine.devices->Sounding(tm.host.Micros()));
}

TEST_F(DevicesTest, SpeakerRefusesWhatBasicRefuses) {
  const struct {
    double hz, ticks;
  } cases[] = {{36, 1}, {32768, 1}, {1000, -1}, {1000, 65536}, {NAN, 1}};
  for (const auto& c : cases) {
    try {
      SpeakerTone(c.hz, c.ticks);
      // This line is reached only when the call returned without refusing.
      ADD_FAILURE() << c.hz << " " << c.ticks;
    } catch (const DosError& e) {
      EXPECT_EQ(e.code, err::kIllegalFunctionCall);
    }
  }
  EXPECT_NO_THROW(SpeakerTone(37, 0));
  // The highest values allowed are accepted, as are the lowest just above, where zero ticks is a
  // valid length.
  EXPECT_NO_THROW(SpeakerTone(32767, 65535));
}

}  // namespace
}  // namespace zef::test
