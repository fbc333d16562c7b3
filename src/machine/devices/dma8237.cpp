/*
 * Keeps the registers of both controllers as programs see them through the ports, and hands bytes
 * of memory to a device that asks. Each port access first calls sync_, which lets the requesting
 * device take the bytes due so far under the old register values; only then is the register read
 * or changed. ReadForDevice is the device's way in and does not call sync_, so a device may use it
 * while it is being synced. Both sides share the channels, the page registers and the status bits.
 */
#include "machine/devices/dma8237.h"

#include "machine/machine.h"

namespace zef {

using namespace dma;

void Dma8237::Controller::MasterClear() {
  for (Channel& channel : channels) channel.masked = true;
  high_byte = false;
  status = command = request = temporary = 0;
}

Dma8237::Dma8237(Machine& machine, std::function<void()> sync) : machine_(machine), sync_(std::move(sync)) {
  for (int c = 0; c < 2; ++c) {
    const uint16_t base = c == 0 ? kFirstBase : kSecondBase;
    for (int reg = 0; reg < 16; ++reg) {
      // The second controller's registers lie two ports apart: register 15 is at C0h + (15 << 1) =
      // DEh.
      const auto port = static_cast<uint16_t>(base + (reg << c));
      machine.ports.Register(
          port, [this, c, reg](uint16_t) { return Read(controllers_[c], reg); },
          [this, c, reg](uint16_t, uint8_t value) { Write(controllers_[c], reg, value); });
    }
  }
  for (int channel = 0; channel < 8; ++channel)
    machine.ports.Register(
        kPagePorts[channel],
        [this, channel](uint16_t) {
          sync_();
          return pages_[channel];
        },
        [this, channel](uint16_t, uint8_t value) {
          sync_();
          pages_[channel] = value;
        });
}

uint8_t Dma8237::Read(Controller& controller, int reg) {
  sync_();
  if (reg < 8) {
    Channel& channel = controller.channels[reg / 2];
    const uint16_t word = reg % 2 == kAddressRegister ? channel.address : channel.count;
    const bool high = controller.high_byte;
    // One flip-flop serves all four channels, for reads and writes alike, so each access to an
    // address or count register switches which half the next one gets.
    controller.high_byte = !high;
    return static_cast<uint8_t>(high ? word >> 8 : word & 0xFF);
  }
  switch (reg) {
    case kStatusRegister: {
      const uint8_t status = controller.status;
      // Terminal counts are cleared by being read; the upper four bits stay.
      controller.status &= static_cast<uint8_t>(~kStatusTerminalCounts);
      return status;
    }
    case kMasterClearRegister:
      return controller.temporary;
    default:
      return 0xFF;  // write-only registers
  }
}

void Dma8237::Write(Controller& controller, int reg, uint8_t value) {
  sync_();
  if (reg < 8) {
    Channel& channel = controller.channels[reg / 2];
    uint16_t& base = reg % 2 == kAddressRegister ? channel.base_address : channel.base_count;
    const bool high = controller.high_byte;
    controller.high_byte = !high;
    // With the flip-flop clear, writing 34h and then 12h gives 1234h. The current register takes
    // the whole base after each half, so a newly programmed block starts from its base.
    base = high ? static_cast<uint16_t>((base & 0x00FF) | value << 8) : static_cast<uint16_t>((base & 0xFF00) | value);
    (reg % 2 == kAddressRegister ? channel.address : channel.count) = base;
    return;
  }
  switch (reg) {
    case kStatusRegister:
      controller.command = value;
      break;
    case kRequestRegister:
      controller.request = value;
      break;
    case kSingleMaskRegister:
      controller.channels[value & kMaskChannel].masked = (value & kMaskSet) != 0;
      break;
    case kModeRegister:
      controller.channels[value & kModeChannel].mode = value;
      break;
    case kClearFlipFlopRegister:
      controller.high_byte = false;
      break;
    case kMasterClearRegister:
      controller.MasterClear();
      break;
    case kClearMasksRegister:
      for (Channel& channel : controller.channels) channel.masked = false;
      break;
    case kWriteMasksRegister:
      for (int k = 0; k < 4; ++k) controller.channels[k].masked = (value >> k & 1) != 0;
      break;
    default:
      break;
  }
}

uint8_t Dma8237::MemoryByte(uint32_t physical) const {
  // Above conventional memory nothing of this machine answers the bus.
  return physical < machine_.memory.size() ? machine_.memory[physical] : 0xFF;
}

std::optional<uint8_t> Dma8237::ReadForDevice(int channel_number) {
  if (channel_number < 0 || channel_number > 3) return std::nullopt;
  Controller& controller = controllers_[0];
  Channel& channel = controller.channels[channel_number];
  if (channel.masked || (controller.command & kCommandDisable) != 0) return std::nullopt;

  // A device that only listens gets what floats on the bus unless memory is being read.
  const uint8_t byte = (channel.mode & kModeTransfer) == kModeReadMemory
                           ? MemoryByte(static_cast<uint32_t>(pages_[channel_number]) << 16 | channel.address)
                           : 0xFF;
  // The address wraps within 16 bits and leaves the page alone: after FFFFh comes 0000h of the
  // same 64 KB.
  channel.address = static_cast<uint16_t>((channel.mode & kModeDecrement) ? channel.address - 1 : channel.address + 1);
  // The count is one less than the number of bytes: 2 lets three transfers through, and the third
  // finds 0 and ends the block.
  if (channel.count-- == 0) {
    controller.status |= static_cast<uint8_t>(1u << channel_number);
    if (channel.mode & kModeAutoInit) {
      channel.address = channel.base_address;
      channel.count = channel.base_count;
    } else {
      // Without auto-init the channel masks itself, so further requests get nothing until a
      // program unmasks it.
      channel.masked = true;
    }
  }
  return byte;
}

}  // namespace zef
