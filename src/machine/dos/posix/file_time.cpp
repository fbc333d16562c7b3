#include "machine/dos/file_time.h"

#include <chrono>

namespace zef {

std::time_t FileTimeToTimeT(std::filesystem::file_time_type modified) {
  const auto system = std::chrono::file_clock::to_sys(modified);
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
}

}  // namespace zef
