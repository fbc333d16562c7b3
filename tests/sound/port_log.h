#pragma once
// The port accesses of a test, one a line as the bus logs them.
#include <sstream>
#include <string>
#include <vector>

#include "support/test_shell.h"

namespace zef::test {

class PortLog {
 public:
  explicit PortLog(TestShell& tm) : ports_(tm.machine.ports) { ports_.SetLog(&stream_); }
  ~PortLog() { ports_.SetLog(nullptr); }

  // Every write, and each run of one read (a polling loop) once.
  std::vector<std::string> Lines() {
    ports_.FlushLog();
    std::vector<std::string> lines;
    std::istringstream in(stream_.str());
    for (std::string line; std::getline(in, line);) {
      const size_t repeat = line.find(" x");
      const int times = repeat != std::string::npos && line.starts_with("out ") ? std::stoi(line.substr(repeat + 2)) : 1;
      lines.insert(lines.end(), static_cast<size_t>(times), line.substr(0, repeat));
    }
    return lines;
  }
  std::vector<std::string> Writes() {
    std::vector<std::string> writes;
    for (const std::string& line : Lines())
      if (line.starts_with("out ")) writes.push_back(line);
    return writes;
  }

 private:
  PortBus& ports_;
  std::ostringstream stream_;
};

}  // namespace zef::test
