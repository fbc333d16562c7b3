#include "machine/dos/file_time.h"

#include <chrono>

namespace zef {

// The browser build's library has no file_clock::to_sys; its file clock counts from the Unix epoch.
std::time_t FileTimeToTimeT(std::filesystem::file_time_type modified) {
  return static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(modified.time_since_epoch()).count());
}

}  // namespace zef
