#pragma once
// The I/O port bus. Devices register a handler for each port they answer; a read of a port that
// nothing answers gives FFh, as a floating bus does.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>

namespace zef {

class Host;

class PortBus {
 public:
  using Reader = std::function<uint8_t(uint16_t port)>;
  using Writer = std::function<void(uint16_t port, uint8_t value)>;

  explicit PortBus(Host& host) : host_(&host) {}

  void Register(uint16_t port, Reader reader, Writer writer);
  void Out(uint16_t port, uint8_t value);
  uint8_t In(uint16_t port);

  // Every access, one a line ("out 0226 01"); identical lines in a row fold into "line xN".
  void SetLog(std::ostream* log);
  void FlushLog();

 private:
  void Log(const char* direction, uint16_t port, uint8_t value);

  Host* host_;

  struct Handlers {
    Reader reader;
    Writer writer;
  };
  std::unordered_map<uint16_t, Handlers> handlers_;
  std::ostream* log_ = nullptr;
  std::string last_line_;
  uint64_t repeats_ = 0;
};

}  // namespace zef
