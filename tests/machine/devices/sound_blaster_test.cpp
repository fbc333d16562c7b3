/*
 * Plays blocks on the Sound Blaster through its ports and compares what it does with machine time,
 * the DMA status, the interrupt controller and the captured audio. A playing test resets the DSP,
 * puts samples into memory with DMA channel 1 set up for them, and then gives the DSP a rate and a
 * length; the card draws the bytes itself as time passes. Load must come before Play, since Play
 * starts the block, and the end of a block is seen as the channel's terminal count.
 */
#include "machine/devices/sound_blaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "machine/audio_capture.h"
#include "machine/devices/devices.h"
#include "machine/port_test.h"

namespace zef::test {
namespace {

constexpr uint32_t kBuffer = 0x31000;  // page 3

class SoundBlasterTest : public PortTest {
 protected:
  uint64_t Now() { return tm.host.Micros(); }
  void Reset() {
    // Reads the AAh answer away so that no byte is left waiting. The ports are fixed, so this
    // reaches the card only while its base is 220h.
    Out(0x226, 1);
    Out(0x226, 0);
    (void)In(0x22A);
  }
  // As a driver writes: each byte once the DSP is no longer busy.
  void Dsp(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
      while (In(0x22C) & 0x80) {
      }
      Out(0x22C, b);
    }
  }
  void Mixer(uint8_t index, uint8_t value) {
    Out(0x224, index);
    Out(0x225, value);
  }
  // Single-cycle read transfer on channel 1 of `samples` put at kBuffer.
  void Load(const std::string& samples) {
    std::copy(samples.begin(), samples.end(), tm.machine.memory.begin() + kBuffer);
    // One less than the length, as the DMA count wants it; an empty string would wrap to FFFFh and
    // ask for 65536 bytes.
    const auto count = static_cast<uint16_t>(samples.size() - 1);
    Out(0x0A, 0x05);
    Out(0x0C, 0);
    Out(0x0B, 0x49);
    Out(0x02, kBuffer & 0xFF);
    Out(0x02, kBuffer >> 8 & 0xFF);
    Out(0x83, static_cast<uint8_t>(kBuffer >> 16));
    Out(0x03, static_cast<uint8_t>(count & 0xFF));
    Out(0x03, static_cast<uint8_t>(count >> 8));
    Out(0x0A, 0x01);
  }
  // The time constant gives each byte 256 minus its value in microseconds, so 165 means 91 us, or
  // about 11 kHz. Command 14h then starts an 8-bit single-cycle block, its length less one sent
  // low byte first: 80 bytes go as 4Fh, 00h.
  void Play(uint8_t time_constant, size_t length) {
    const auto count = static_cast<uint16_t>(length - 1);
    Dsp({0x40, time_constant, 0x14, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)});
  }
  // Machine time at which channel 1 reports its terminal count; 0 when it does not within `limit`.
  uint64_t WaitForTerminalCount(uint64_t limit) {
    // Needs machine time to pass with the port reads. The read that sees the bit also clears it,
    // so a second wait needs a second block.
    const uint64_t give_up = Now() + limit;
    while (Now() < give_up)
      if (In(0x08) & 0x02) return Now();
    return 0;
  }
  SoundBlaster& card() { return tm.machine.devices->sound_blaster; }
};

TEST_F(SoundBlasterTest, ResetIsAnsweredWithAAOnceThePulseEnds) {
  EXPECT_EQ(In(0x22E) & 0x80, 0);
  Out(0x226, 1);
  EXPECT_EQ(In(0x22E) & 0x80, 0) << "no answer while held in reset";
  Out(0x226, 0);
  EXPECT_NE(In(0x22E) & 0x80, 0);
  EXPECT_EQ(In(0x22A), 0xAA);
  EXPECT_EQ(In(0x22E) & 0x80, 0) << "reading the byte empties the buffer";
  EXPECT_EQ(In(0x22C) & 0x80, 0);
}

TEST_F(SoundBlasterTest, DmaChannelAndInterruptFollowBlasterAtEachReset) {
  const struct {
    const char* blaster;
    int dma, irq;
  } cases[] = {
      {"", 1, 5},           {"A220 I7 D3 T4", 3, 7}, {"a220 i2 d0", 0, 2},
      {"A220 I5 D2", 1, 5},  // no jumper for channel 2 on this card
      {"A220 I10 D5 H5", 1, 5},
  };
  for (const auto& c : cases) {
    tm.machine.dos.SetEnviron("BLASTER", c.blaster);
    Reset();
    EXPECT_EQ(card().dma_channel(), c.dma) << c.blaster;
    EXPECT_EQ(card().irq(), c.irq) << c.blaster;
  }
}

TEST_F(SoundBlasterTest, OnlyTheBaseBlasterNamesAnswersAndItFollowsEachChange) {
  const struct {
    const char* blaster;
    uint16_t base;
  } cases[] = {
      {"A240 I7 D3", 0x240}, {"a210", 0x210}, {"A280 D1", 0x280}, {"D1 I5 A250 T3", 0x250},
      {"", 0x220},           {"A300 D1", 0x220}, {"A225", 0x220},   {"A20 D1", 0x220},
      {"A2AZ", 0x220},  // a hexadecimal number past the jumpers
      {"A 240", 0x220}, {"AB20", 0x220}, {"A230 A260", 0x260},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blaster);
    tm.machine.dos.SetEnviron("BLASTER", c.blaster);
    EXPECT_EQ(card().base(), c.base);
    // Pulses the reset port of ten possible bases and reads each data port: with A240 only 24Ah
    // gives AAh and the others FFh, 220h included. The base has already followed the variable
    // before any of these resets.
    for (uint16_t base = 0x200; base <= 0x290; base += 0x10) {
      Out(static_cast<uint16_t>(base + 6), 1);
      Out(static_cast<uint16_t>(base + 6), 0);
      EXPECT_EQ(In(static_cast<uint16_t>(base + 0xA)), base == c.base ? 0xAA : 0xFF) << std::hex << base;
    }
  }
}

TEST_F(SoundBlasterTest, BlockEndsWhenItsBytesHavePlayedAtTheTimeConstantsRate) {
  const struct {
    uint8_t time_constant;
    size_t length;
    bool high_speed;
  } cases[] = {{165, 1000, false}, {131, 300, false}, {211, 2205, true}, {233, 4410, true}, {0, 20, false}};
  for (const auto& c : cases) {
    Reset();
    Load(std::string(c.length, '\x80'));
    const auto count = static_cast<uint16_t>(c.length - 1);
    const auto lo = static_cast<uint8_t>(count & 0xFF), hi = static_cast<uint8_t>(count >> 8);
    Dsp({0x40, c.time_constant});
    if (c.high_speed)
      Dsp({0x48, lo, hi, 0x91});
    else
      Dsp({0x14, lo, hi});
    const uint64_t start = Now();
    EXPECT_TRUE(tm.machine.devices->Sounding(start));
    if (c.high_speed) {
      EXPECT_NE(In(0x22C) & 0x80, 0) << "high-speed output takes no commands";
    }
    // For 165 this is 1000 bytes of 91 us, 91000 us in all; the constant 0 gives the slowest rate,
    // 256 us a byte.
    const uint64_t expected = c.length * (256u - c.time_constant);
    const uint64_t end = WaitForTerminalCount(expected + 100000);
    ASSERT_NE(end, 0u) << int{c.time_constant};
    EXPECT_GE(end - start, expected);
    EXPECT_LT(end - start, expected + 1500);
    EXPECT_EQ(In(0x22C) & 0x80, 0);
    EXPECT_FALSE(tm.machine.devices->Sounding(Now()));
    EXPECT_EQ(In(0x08) & 0x02, 0) << "reading the status clears the terminal count";
    EXPECT_EQ(tm.machine.devices->pic.in_service(), 1 << 5);
    Out(0x20, 0x20);
  }
}

TEST_F(SoundBlasterTest, DspWaitsWhileItsDmaRequestIsNotGranted) {
  Reset();
  Load(std::string(100, '\x80'));
  Out(0x0A, 0x05);
  Play(156, 100);  // 100 us a byte
  // The whole block needs 10000 us, so 30000 without a terminal count means that the DSP waited
  // and did not run on without data.
  EXPECT_EQ(WaitForTerminalCount(30000), 0u);
  Out(0x0A, 0x01);
  const uint64_t unmasked = Now();
  const uint64_t end = WaitForTerminalCount(30000);
  ASSERT_NE(end, 0u);
  EXPECT_GE(end - unmasked, 9000u) << "no more than a byte went while the channel was masked";
}

TEST_F(SoundBlasterTest, MonoBytesSoundOnBothSidesAtTheDspRate) {
  AudioCapture audio(tm);
  Reset();
  Dsp({0xD1});
  Mixer(0x22, 0xFF);
  Load(std::string(40, '\xC8') + std::string(40, '\x3C'));  // 200, then 60
  Play(165, 80);
  const uint64_t start = Now();
  ASSERT_NE(WaitForTerminalCount(100000), 0u);
  Dsp({0xD3});
  tm.host.Delay(5000);

  // The output runs at 44100 frames a second, 0.0441 a microsecond, and the capture counts from
  // power-on, so a machine time gives an index directly. One byte of 91 us fills about 4 frames,
  // the 40 of each level about 160.
  const double start_frame = static_cast<double>(start) * 0.0441;
  const auto first = static_cast<size_t>(start_frame);
  const double frames_per_byte = 91 * 0.0441;
  size_t high = 0, low = 0, last_high = 0, first_low = audio.left.size();
  for (size_t i = 0; i < audio.left.size(); ++i) {
    EXPECT_EQ(audio.left[i], audio.right[i]);
    if (audio.left[i] == (200 - 128) * 256) high++, last_high = i;
    if (audio.left[i] == (60 - 128) * 256) low++, first_low = std::min(first_low, i);
  }
  EXPECT_LT(last_high, first_low);
  EXPECT_NEAR(static_cast<double>(high), 40 * frames_per_byte, frames_per_byte + 1);
  EXPECT_GE(static_cast<double>(first_low), start_frame + 40 * frames_per_byte);
  EXPECT_LE(static_cast<double>(first_low), start_frame + 42 * frames_per_byte + 1);
  // First index plus count is the end of the low run only when the run has no gap, so this also
  // shows that the level did not drop out.
  EXPECT_EQ(audio.Sounding(first_low + low), 0u) << "the level holds until the speaker goes off";
  for (size_t i = 0; i < first; ++i) ASSERT_EQ(audio.left[i], 0) << i;
}

// Sound that nobody hears is not mixed, but the card moves on as if it were: once a sink listens,
// it hears the level the last unheard byte left, and the next block in time.
TEST_F(SoundBlasterTest, UnheardBlockLeavesTheCardAsAHeardOneWould) {
  // Moves the audio timeline with machine time although no sink is set, so the first block is
  // skipped over and not mixed.
  tm.host.SetTimeListener([&machine = tm.machine](uint64_t micros) { machine.audio.RenderUntil(micros); });
  Reset();
  Dsp({0xD1});
  Mixer(0x22, 0xFF);
  Load(std::string(40, '\xC8'));
  Play(165, 40);
  ASSERT_NE(WaitForTerminalCount(100000), 0u);
  tm.host.Delay(5000);
  const uint64_t heard_from = AudioOutput::FrameAt(Now());
  ASSERT_EQ(tm.machine.audio.rendered_frames(), heard_from) << "the timeline did not move on";

  AudioCapture audio(tm);
  tm.host.Delay(2000);
  Load(std::string(40, '\x3C'));
  Play(165, 40);
  const uint64_t second_block = Now();
  ASSERT_NE(WaitForTerminalCount(100000), 0u);
  tm.host.Delay(2000);
  ASSERT_FALSE(audio.left.empty());
  // Index 0 of this capture is frame heard_from, so that is taken off the second block's start.
  const size_t held = static_cast<size_t>(AudioOutput::FrameAt(second_block) - heard_from);
  for (size_t i = 0; i < held; ++i) ASSERT_EQ(audio.left[i], (200 - 128) * 256) << i;
  EXPECT_EQ(audio.left.back(), (60 - 128) * 256);
}

TEST_F(SoundBlasterTest, StereoBytesAlternateLeftAndRightAtHalfTheRate) {
  AudioCapture audio(tm);
  Reset();
  Dsp({0xD1});
  Mixer(0x22, 0xFF);
  Mixer(0x0E, 0x22);
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += std::string("\xFF\x00", 2);
  Load(bytes);
  Play(165, bytes.size());
  const uint64_t start = Now();
  ASSERT_NE(WaitForTerminalCount(100000), 0u);
  // Up to the end of the block, not into the last frame held after it.
  const auto end = static_cast<size_t>(static_cast<double>(start + bytes.size() * 91) * 0.0441);
  ASSERT_GE(audio.left.size(), end);
  size_t frames = 0;
  for (size_t i = 0; i < end; ++i)
    if (audio.left[i] == 127 * 256) {
      EXPECT_EQ(audio.right[i], -128 * 256) << i;
      ++frames;
    }
  // A pair lasts two byte times, 182 us, and both its sides sound for all of it, so 100 pairs fill
  // about 803 frames.
  EXPECT_NEAR(static_cast<double>(frames), 200 * 91 * 0.0441, 4 * 91 * 0.0441 + 1);
}

TEST_F(SoundBlasterTest, SpeakerOffMutesTheOutputButTheBlockStillPlays) {
  AudioCapture audio(tm);
  Reset();
  // F0h lies far from the midpoint 80h, so these samples would be loud; the speaker is off after a
  // reset, and no D1h turns it on.
  Load(std::string(500, '\xF0'));
  Play(165, 500);
  EXPECT_NE(WaitForTerminalCount(100000), 0u);
  EXPECT_EQ(audio.Sounding(), 0u);
}

TEST_F(SoundBlasterTest, MasterVolumeSetsEachSide) {
  AudioCapture audio(tm);
  Reset();
  Dsp({0xD1});
  Mixer(0x22, 0xE1);  // left at the top step, right at the bottom one
  Load(std::string(200, '\xFF'));
  Play(165, 200);
  ASSERT_NE(WaitForTerminalCount(100000), 0u);
  const int16_t left = *std::max_element(audio.left.begin(), audio.left.end());
  const int16_t right = *std::max_element(audio.right.begin(), audio.right.end());
  EXPECT_EQ(left, 127 * 256);
  EXPECT_GT(right, 0);
  EXPECT_LT(right, left / 10);
}

TEST_F(SoundBlasterTest, MixerRegistersReadBackAndRegisterZeroResetsThem) {
  Mixer(0x0E, 0x22);
  Mixer(0x22, 0xFF);
  Out(0x224, 0x0E);
  EXPECT_EQ(In(0x225), 0x22);
  Mixer(0x00, 0x00);
  Out(0x224, 0x0E);
  EXPECT_EQ(In(0x225), 0x00);
  Out(0x224, 0x22);
  // The reset value is 99h, not full volume, so a test that compares exact levels has to set FFh
  // itself.
  EXPECT_EQ(In(0x225), 0x99);
}

}  // namespace
}  // namespace zef::test
