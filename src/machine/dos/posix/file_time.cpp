/*
 * Converts file modification times between the file clock and the system clock, in both
 * directions.
 */
#include "machine/dos/file_time.h"

#include <chrono>

namespace zef {

std::time_t FileTimeToTimeT(std::filesystem::file_time_type modified) {
  const auto system = std::chrono::file_clock::to_sys(modified);
  // to_time_t accepts only the system clock's own tick, which to_sys need not return.
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
}

std::filesystem::file_time_type FileTimeOf(const std::timespec& modified) {
  const auto since = std::chrono::seconds(modified.tv_sec) + std::chrono::nanoseconds(modified.tv_nsec);
  // Rounds toward zero if that tick is coarser than a nanosecond.
  const std::chrono::system_clock::time_point system(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
  return std::chrono::file_clock::from_sys(system);
}

}  // namespace zef
