#pragma once
// The AT's two 8237A DMA controllers and their page registers. The first moves bytes on channels
// 0-3; the second serves channels 4-7 in 16-bit words for 16-bit cards, of which this machine has
// none, so its registers are kept but nothing transfers through it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zef {

struct Machine;

namespace dma {
// Registers of one controller, by their number; the first controller has them at ports 00h-0Fh,
// the second at C0h-DEh, even ports only.
inline constexpr int kAddressRegister = 0;  // channel k: 2k
inline constexpr int kCountRegister = 1;    // channel k: 2k + 1
inline constexpr int kStatusRegister = 8;   // read; writing it sets the command register
inline constexpr int kRequestRegister = 9;
inline constexpr int kSingleMaskRegister = 10;
inline constexpr int kModeRegister = 11;
inline constexpr int kClearFlipFlopRegister = 12;
inline constexpr int kMasterClearRegister = 13;  // read: the temporary register
inline constexpr int kClearMasksRegister = 14;
inline constexpr int kWriteMasksRegister = 15;

inline constexpr uint16_t kFirstBase = 0x00;
inline constexpr uint16_t kSecondBase = 0xC0;
// The page register of each channel: address bits 16-23, which the controller never carries into.
inline constexpr std::array<uint16_t, 8> kPagePorts = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};

// Mode register.
inline constexpr uint8_t kModeChannel = 0x03;
inline constexpr uint8_t kModeTransfer = 0x0C;
inline constexpr uint8_t kModeVerify = 0x00;
inline constexpr uint8_t kModeWriteMemory = 0x04;
inline constexpr uint8_t kModeReadMemory = 0x08;
inline constexpr uint8_t kModeAutoInit = 0x10;
inline constexpr uint8_t kModeDecrement = 0x20;
// Single mask register.
inline constexpr uint8_t kMaskChannel = 0x03;
inline constexpr uint8_t kMaskSet = 0x04;
// Command register.
inline constexpr uint8_t kCommandDisable = 0x04;
// Status register: terminal count of channel k in bit k, its pending request in bit 4 + k.
inline constexpr uint8_t kStatusTerminalCounts = 0x0F;
}  // namespace dma

class Dma8237 {
 public:
  // `sync` brings the devices that request transfers up to machine time; it runs before every
  // access to the controllers, so what the program reads is what has happened by now.
  Dma8237(Machine& machine, std::function<void()> sync);

  // One transfer from memory to a device on an 8-bit channel (0-3), as the device's request is
  // granted: the byte, or nothing while the channel is masked or its controller disabled.
  std::optional<uint8_t> ReadForDevice(int channel);

 private:
  struct Channel {
    uint16_t base_address = 0, address = 0;
    uint16_t base_count = 0, count = 0;
    uint8_t mode = 0;
    bool masked = true;
  };
  struct Controller {
    std::array<Channel, 4> channels;
    bool high_byte = false;  // the flip-flop
    uint8_t status = 0, command = 0, request = 0, temporary = 0;
    void MasterClear();
  };

  uint8_t Read(Controller& controller, int reg);
  void Write(Controller& controller, int reg, uint8_t value);
  uint8_t MemoryByte(uint32_t physical) const;

  Machine& machine_;
  std::function<void()> sync_;
  std::array<Controller, 2> controllers_;
  std::array<uint8_t, 8> pages_{};
};

}  // namespace zef
