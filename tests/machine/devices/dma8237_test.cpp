/*
 * Drives the DMA controller through its ports as a driver would and then takes bytes from it as a
 * sound card would, checking both the data and the registers left behind. Program sets up a whole
 * transfer on channel 1, and Take stands for one request of the device, which gets no value while
 * the channel is masked or the controller off. Reading the status clears the terminal counts it
 * reports, so the order of reads matters.
 */
#include "machine/devices/dma8237.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "machine/devices/devices.h"
#include "machine/port_test.h"

namespace zef::test {
namespace {

class DmaTest : public PortTest {
 protected:
  // Channel 1 as a driver programs it: masked, flip-flop cleared, mode, address, page, count.
  void Program(uint8_t mode, uint16_t address, uint8_t page, uint16_t count) {
    // Bit 2 with channel number 1 masks the channel while its registers change; 01h at the end
    // unmasks it. The count register holds one less than the bytes to move, so a count of 2 moves
    // three.
    Out(0x0A, 0x05);
    Out(0x0C, 0);
    Out(0x0B, mode);
    Out(0x02, static_cast<uint8_t>(address & 0xFF));
    Out(0x02, static_cast<uint8_t>(address >> 8));
    Out(0x83, page);
    Out(0x03, static_cast<uint8_t>(count & 0xFF));
    Out(0x03, static_cast<uint8_t>(count >> 8));
    Out(0x0A, 0x01);
  }
  std::optional<uint8_t> Take() { return tm.machine.devices->dma.ReadForDevice(1); }
  uint8_t* memory() { return tm.machine.memory.data(); }
};

TEST_F(DmaTest, RegistersTakeLowThenHighByteThroughTheFlipFlop) {
  const struct {
    uint16_t address_port, count_port, flip_flop;
  } controllers[] = {{0x02, 0x03, 0x0C}, {0xC4, 0xC6, 0xD8}};
  for (const auto& c : controllers) {
    Out(c.flip_flop, 0);
    Out(c.address_port, 0x34);
    Out(c.address_port, 0x12);
    Out(c.count_port, 0x78);
    Out(c.count_port, 0x56);
    Out(c.flip_flop, 0);
    EXPECT_EQ(In(c.address_port), 0x34) << c.address_port;
    EXPECT_EQ(In(c.address_port), 0x12);
    EXPECT_EQ(In(c.count_port), 0x78);
    Out(c.flip_flop, 0);
    EXPECT_EQ(In(c.count_port), 0x78) << "clearing the flip-flop starts again at the low byte";
    EXPECT_EQ(In(c.count_port), 0x56);
  }
  Out(0x8B, 0x4C);
  EXPECT_EQ(In(0x8B), 0x4C);
}

TEST_F(DmaTest, SingleTransferReadsMemoryThenSetsTerminalCountAndMasks) {
  for (int i = 0; i < 3; ++i) memory()[0x51234 + i] = static_cast<uint8_t>(0x10 + i);
  Program(0x49, 0x1234, 0x05, 2);
  EXPECT_EQ(Take(), 0x10);
  EXPECT_EQ(Take(), 0x11);
  EXPECT_EQ(In(0x08) & 0x0F, 0) << "no terminal count before the last byte";
  EXPECT_EQ(Take(), 0x12);
  EXPECT_EQ(Take(), std::nullopt) << "a single-cycle channel masks itself at terminal count";
  EXPECT_EQ(In(0x08) & 0x0F, 0x02);
  EXPECT_EQ(In(0x08) & 0x0F, 0) << "reading the status clears the terminal counts";
  // The address has gone on by three, from 1234h to 1237h, and the count has run from 2 past 0 to
  // FFFFh.
  EXPECT_EQ(In(0x02), 0x37);
  EXPECT_EQ(In(0x02), 0x12);
  EXPECT_EQ(In(0x03), 0xFF);
  EXPECT_EQ(In(0x03), 0xFF);
}

TEST_F(DmaTest, ModeDecidesDirectionReloadAndWhatTheDeviceGets) {
  memory()[0x20000] = 0xA0;
  memory()[0x20001] = 0xA1;
  memory()[0x2FFFF] = 0xAF;
  memory()[0x30000] = 0xB0;
  const struct {
    uint8_t mode;
    uint16_t address;
    std::vector<std::optional<uint8_t>> taken;
  } cases[] = {
      {0x49, 0x0000, {0xA0, 0xA1, std::nullopt}},
      {0x69, 0x0001, {0xA1, 0xA0, std::nullopt}},          // decrement
      {0x59, 0x0000, {0xA0, 0xA1, 0xA0, 0xA1}},            // auto-initialise
      {0x49, 0xFFFF, {0xAF, 0xA0, std::nullopt}},          // the address wraps inside its page
      {0x45, 0x0000, {0xFF, 0xFF, std::nullopt}},          // writing memory: the card drives nothing
  };
  for (const auto& c : cases) {
    Program(c.mode, c.address, 0x02, 1);
    for (size_t i = 0; i < c.taken.size(); ++i) EXPECT_EQ(Take(), c.taken[i]) << int{c.mode} << " #" << i;
  }
  EXPECT_EQ(memory()[0x20000], 0xA0);
}

TEST_F(DmaTest, NothingAnswersAboveConventionalMemory) {
  // Page 0Ah puts the address at A0000h, just past the 640 KB, where a read gives FFh.
  Program(0x49, 0x0000, 0x0A, 0);
  EXPECT_EQ(Take(), 0xFF);
}

TEST_F(DmaTest, MasksAndTheControllerSwitch) {
  // Auto-initialise with a count of 0 gives the same byte over and over, so a missing value below
  // comes from the switch just thrown and not from the end of a transfer.
  Program(0x59, 0x0000, 0x02, 0);
  Out(0x0F, 0x0F);
  EXPECT_EQ(Take(), std::nullopt);
  Out(0x0E, 0);
  EXPECT_TRUE(Take());
  Out(0x08, 0x04);  // command: controller disabled
  EXPECT_EQ(Take(), std::nullopt);
  Out(0x08, 0x00);
  EXPECT_TRUE(Take());
  Out(0x0D, 0);  // master clear masks every channel
  EXPECT_EQ(Take(), std::nullopt);
}

}  // namespace
}  // namespace zef::test
