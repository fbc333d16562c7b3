#include "machine/dos/file_time.h"

#include <chrono>

namespace zef {

// The browser build's library has no file_clock::to_sys; its file clock counts from the Unix epoch.
std::time_t FileTimeToTimeT(std::filesystem::file_time_type modified) {
  return static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(modified.time_since_epoch()).count());
}

std::filesystem::file_time_type FileTimeOf(const std::timespec& modified) {
  const auto since = std::chrono::seconds(modified.tv_sec) + std::chrono::nanoseconds(modified.tv_nsec);
  return std::filesystem::file_time_type(
      std::chrono::duration_cast<std::filesystem::file_time_type::duration>(since));
}

}  // namespace zef
