/*
 * Routes port reads and writes to the registered handlers and logs them. Registering a port again
 * reuses its slot and replaces both handlers. The latest log line is held back to count its
 * repeats, and reaches the stream when a different access or a FlushLog comes.
 */
#include "machine/ports.h"

#include <cstdio>
#include <stdexcept>

#include "machine/host.h"

namespace zef {

void PortBus::Register(uint16_t port, Reader reader, Writer writer) {
  uint8_t& slot = slots_[port];
  if (slot == 0) {
    if (handlers_.size() >= kMostPorts) throw std::length_error("too many ports on the bus");
    handlers_.emplace_back();
    slot = static_cast<uint8_t>(handlers_.size());
  }
  handlers_[slot - 1] = Handlers{std::move(reader), std::move(writer)};
}

void PortBus::Out(uint16_t port, uint8_t value) {
  Log("out", port, value);
  if (const uint8_t slot = slots_[port]; slot != 0 && handlers_[slot - 1].writer) handlers_[slot - 1].writer(port, value);
}

uint8_t PortBus::In(uint16_t port) {
  // Polling first lets the host move time on before the device works out its answer.
  host_->OnPoll(Poll::PortRead);
  const uint8_t slot = slots_[port];
  const uint8_t value = slot != 0 && handlers_[slot - 1].reader ? handlers_[slot - 1].reader(port) : 0xFF;
  Log("in", port, value);
  return value;
}

void PortBus::SetLog(std::ostream* log) {
  FlushLog();
  log_ = log;
}

void PortBus::Log(const char* direction, uint16_t port, uint8_t value) {
  if (!log_) return;
  char line[24];
  std::snprintf(line, sizeof line, "%s %04X %02X", direction, port, value);
  // After a flush repeats_ is 0, so the same access starts a new run although last_line_ still
  // matches.
  if (repeats_ > 0 && last_line_ == line) {
    ++repeats_;
    return;
  }
  FlushLog();
  last_line_ = line;
  repeats_ = 1;
}

void PortBus::FlushLog() {
  if (!log_ || repeats_ == 0) return;
  *log_ << last_line_;
  if (repeats_ > 1) *log_ << " x" << repeats_;
  *log_ << '\n';
  repeats_ = 0;
}

}  // namespace zef
