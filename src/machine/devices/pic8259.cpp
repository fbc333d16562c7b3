/*
 * Tracks requested, masked and in-service interrupts with one bit per line. Devices move their
 * lines through SetLine, while programs send commands and the mask through two ports; line
 * changes, ends of interrupt and new masks all finish in Deliver, which may put a waiting request
 * in service. The port handlers call sync_ first, so a device's latest edges are in before a
 * register is read or changed.
 */
#include "machine/devices/pic8259.h"

#include "machine/machine.h"

namespace zef {

using namespace pic;

Pic8259::Pic8259(Machine& machine, std::function<void()> sync) : sync_(std::move(sync)) {
  machine.ports.Register(
      kCommandPort,
      [this](uint16_t) {
        sync_();
        return read_in_service_ ? isr_ : requested();
      },
      [this](uint16_t, uint8_t value) {
        sync_();
        WriteCommand(value);
      });
  machine.ports.Register(
      kDataPort,
      [this](uint16_t) {
        sync_();
        return imr_;
      },
      [this](uint16_t, uint8_t value) {
        sync_();
        WriteData(value);
      });
}

void Pic8259::SetLine(int line, bool high) {
  if (line < 0 || line > 7) return;
  const auto bit = static_cast<uint8_t>(1u << line);
  // Only a rise counts: a line still high after its interrupt was served makes no second request.
  if (high && !(lines_ & bit)) edges_ |= bit;
  lines_ = static_cast<uint8_t>(high ? lines_ | bit : lines_ & ~bit);
  Deliver();
}

void Pic8259::Deliver() {
  // The lowest line wins, and only over lines of lower priority than what is in service.
  for (int line = 0; line < 8; ++line) {
    const auto bit = static_cast<uint8_t>(1u << line);
    // A line in service blocks itself and the higher-numbered ones: with 5 in service, 3 still
    // gets in but 7 waits.
    if (isr_ & bit) return;
    if ((requested() & bit) && !(imr_ & bit)) {
      edges_ &= static_cast<uint8_t>(~bit);
      isr_ |= bit;
      return;
    }
  }
}

void Pic8259::WriteCommand(uint8_t value) {
  if (value & kInitialise) {
    edges_ = isr_ = imr_ = 0;
    read_in_service_ = false;
    // For example, 11h announces three words and 13h two.
    init_words_left_ = 1 + ((value & kInitSingle) ? 0 : 1) + ((value & kInitNeedsWord4) ? 1 : 0);
    return;
  }
  if (value & kOcw3) {
    if (value & kOcw3ReadRegister) read_in_service_ = (value & kOcw3ReadInService) != 0;
    return;
  }
  switch (value & kEoiMask) {
    case kNonSpecificEoi:
      for (int line = 0; line < 8; ++line)
        if (isr_ & (1u << line)) {
          isr_ &= static_cast<uint8_t>(~(1u << line));
          break;
        }
      break;
    case kSpecificEoi:
      isr_ &= static_cast<uint8_t>(~(1u << (value & 7)));
      break;
    default:
      return;
  }
  Deliver();
}

void Pic8259::WriteData(uint8_t value) {
  if (init_words_left_ > 0) {
    --init_words_left_;  // the vector base, the cascade wiring and the mode mean nothing here
    return;
  }
  imr_ = value;
  // A request that waited behind the old mask may go in service now.
  Deliver();
}

}  // namespace zef
