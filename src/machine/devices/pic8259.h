#pragma once
// The master 8259A interrupt controller. Nothing on this machine takes an interrupt, so one that
// is raised and not masked goes in service at once and stays there until an end of interrupt.
#include <cstdint>
#include <functional>

namespace zef {

struct Machine;

namespace pic {
inline constexpr uint16_t kCommandPort = 0x20;
inline constexpr uint16_t kDataPort = 0x21;  // the interrupt mask, and the initialisation words
inline constexpr uint8_t kInitialise = 0x10;        // ICW1
inline constexpr uint8_t kInitNeedsWord4 = 0x01;    // ICW1: ICW4 follows
inline constexpr uint8_t kInitSingle = 0x02;        // ICW1: no slave, so no ICW3
inline constexpr uint8_t kOcw3 = 0x08;              // OCW3 when bit 4 is clear
inline constexpr uint8_t kOcw3ReadRegister = 0x02;  // OCW3: choose the register read at 20h
inline constexpr uint8_t kOcw3ReadInService = 0x01;
inline constexpr uint8_t kEoiMask = 0xE0;
inline constexpr uint8_t kNonSpecificEoi = 0x20;
inline constexpr uint8_t kSpecificEoi = 0x60;  // plus the line
}  // namespace pic

class Pic8259 {
 public:
  // `sync` brings the devices that raise interrupts up to machine time before every access.
  Pic8259(Machine& machine, std::function<void()> sync);

  // The device's side: interrupt line 0-7 goes high or low. A rising edge requests the interrupt;
  // the request is withdrawn if the line falls again before the interrupt goes in service.
  void SetLine(int line, bool high);

  uint8_t requested() const { return static_cast<uint8_t>(edges_ & lines_); }
  uint8_t in_service() const { return isr_; }
  uint8_t mask() const { return imr_; }

 private:
  void WriteCommand(uint8_t value);
  void WriteData(uint8_t value);
  void Deliver();

  std::function<void()> sync_;
  uint8_t edges_ = 0, lines_ = 0, isr_ = 0, imr_ = 0;
  bool read_in_service_ = false;
  int init_words_left_ = 0;  // initialisation words still expected at the data port
};

}  // namespace zef
