/*
 * Exercises the Sound Blaster routines on the test shell's machine: parsing the BLASTER variable,
 * resetting the DSP, sending it commands, and starting a block and ending its interrupt. The
 * routines share S().sound: ReadBlaster stores the DMA channel there but only returns the base
 * port, so the tests set SoundPort themselves. The stuck-card cases replace one port's read
 * handler with a fixed answer and time how long the routine keeps trying.
 */
#include "sound/blaster.h"

#include <gtest/gtest.h>

#include "base/shell_state.h"
#include "base/wait_seconds.h"
#include "machine/devices/devices.h"
#include "sound/port_log.h"
#include "support/test_shell.h"

namespace zef::test {
namespace {

class BlasterTest : public ShellTest {
 protected:
  void SetBlaster(const char* value) { tm.machine.dos.SetEnviron("BLASTER", value); }
  double Seconds() { return static_cast<double>(tm.host.Micros()) / 1e6; }
};

TEST_F(BlasterTest, ReadBlasterFindsBaseAndChannel) {
  // A refused channel (-2) is still stored: D8 leaves 8 in SoundDma.
  const struct {
    const char* blaster;
    int16_t result, dma;
  } cases[] = {
      {"A220 I5 D1 T3", 0x220, 1},
      {"a220 i5 d1 t3", 0x220, 1},
      {"A220 I5 T3", 0x220, 0},  // no D: the whole text, which starts with a letter
      {"A220 I5 D8 T3", -2, 8},
      {"A220 D-1", -2, -1},
      {"ACB I5 D1", -1, 99},
      {"", 0, 99},
      {"A240 D3", 0x240, 3},
      {"T6 A2201 D 3", 0x220, 3},  // three hex digits at most; blanks before the channel
      {"220 D1", 0x220, 1},        // no A: the first three characters
      {"AX20 D1", 0, 99},
      {"A220 D1.5", 0x220, 2},
      {"A220 D99999", -2, -1},
  };
  for (const auto& c : cases) {
    // 99 is a marker: where a case expects it back, ReadBlaster must have returned without
    // touching the channel.
    S().sound.SoundDma = 99;
    SetBlaster(c.blaster);
    EXPECT_EQ(ReadBlaster(), c.result) << c.blaster;
    EXPECT_EQ(S().sound.SoundDma, c.dma) << c.blaster;
  }
}

TEST_F(BlasterTest, ResetDspAnswersOnlyForACardThatSaysAAh) {
  SetBlaster("A220 I5 D1");
  S().sound.SoundPort = 0x220;
  EXPECT_EQ(ResetDsp(), -1);
  S().sound.SoundPort = 0x240;  // nothing there: the floating bus reads FFh
  EXPECT_EQ(ResetDsp(), 0);

  // A card that never has its answer ready: about a second after the pulse.
  S().sound.SoundPort = 0x220;
  // Base + 0Eh is the read status; 7Fh has bit 7 clear, which means no data waiting.
  tm.machine.ports.Register(0x22E, [](uint16_t) -> uint8_t { return 0x7F; }, nullptr);
  const double start = Seconds();
  EXPECT_EQ(ResetDsp(), 0);
  EXPECT_NEAR(Seconds() - start, 1.15, 0.1);
}

TEST_F(BlasterTest, WaitSecondsWaitsOnTheClockAndEndsAtMidnight) {
  for (float seconds : {0.1f, 0.5f, 2.0f}) {
    const double start = tm.machine.clock.Timer();
    WaitSeconds(seconds);
    const double waited = tm.machine.clock.Timer() - start;
    EXPECT_GT(waited, seconds);
    EXPECT_LT(waited, seconds + 2 / kTicksPerSecond);
  }
  // Puts the clock half a second before midnight (86400), so the ten-second wait has to end early.
  // The host's time measures it, as the timer of day starts over.
  tm.machine.clock.SetStart(86399.5 - static_cast<double>(tm.host.Micros()) / 1e6);
  const double start = Seconds();
  WaitSeconds(10);
  EXPECT_LT(Seconds() - start, 1.0);
}

TEST_F(BlasterTest, WriteDspGivesUpOnADspThatStaysBusy) {
  S().sound.SoundPort = 0x220;
  EXPECT_TRUE(WriteDsp(0xD1));
  // Base + 0Ch reads with bit 7 set while the DSP is busy, and FFh keeps it set.
  tm.machine.ports.Register(0x22C, [](uint16_t) -> uint8_t { return 0xFF; }, nullptr);
  PortLog log(tm);
  const double start = Seconds();
  EXPECT_FALSE(WriteDsp(0xD3));
  EXPECT_NEAR(Seconds() - start, 1.05, 0.1);
  for (const auto& line : log.Lines()) EXPECT_NE(line.substr(0, 3), "out") << line;
}

TEST_F(BlasterTest, BlockLeavesTheCardsInterruptInServiceUntilTheEndOfInterrupt) {
  SetBlaster("A220 I5 D1");
  S().sound.SoundPort = ReadBlaster();
  ASSERT_EQ(ResetDsp(), -1);
  ASSERT_TRUE(PlayBlock(FarPointer{0x7000, 0}, 200, 11025, 11025, 1, 1));
  // Bit 5 stands for IRQ 5, the I5 of the BLASTER text.
  EXPECT_EQ(tm.machine.devices->pic.in_service(), 1 << 5);
  EndOfInterrupt();
  EXPECT_EQ(tm.machine.devices->pic.in_service(), 0);
}

TEST_F(BlasterTest, PlayBlockRefusesLengthsTheCountCannotHold) {
  SetBlaster("A220 I5 D1");
  S().sound.SoundPort = ReadBlaster();
  ASSERT_EQ(ResetDsp(), -1);
  PortLog log(tm);
  EXPECT_FALSE(PlayBlock(FarPointer{0x7000, 0}, 0, 11025, 11025, 1, 1));
  // The DMA count is 16 bits and holds the length minus one, so 65536 is the longest block.
  EXPECT_FALSE(PlayBlock(FarPointer{0x7000, 0}, 65537, 11025, 11025, 1, 1));
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace zef::test
