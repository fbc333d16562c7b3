#pragma once
// The I/O port bus. Devices register a handler for each port they answer; a read of a port that
// nothing answers gives FFh, as a floating bus does.
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zef {

class Host;

class PortBus {
 public:
  using Reader = std::function<uint8_t(uint16_t port)>;
  using Writer = std::function<void(uint16_t port, uint8_t value)>;

  // Room for every port from the start: a handler that registers another never moves the one
  // running.
  explicit PortBus(Host& host) : host_(&host) { handlers_.reserve(kMostPorts); }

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
  // A port's handlers found without hashing, on every access: its slot holds 1 + their index.
  static constexpr size_t kMostPorts = 255;
  std::vector<Handlers> handlers_;
  std::array<uint8_t, 65536> slots_{};
  std::ostream* log_ = nullptr;
  std::string last_line_;
  uint64_t repeats_ = 0;
};

}  // namespace zef
