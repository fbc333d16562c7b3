#pragma once
// A host file's time of last change as the C library's time, for showing it in local time.
#include <ctime>
#include <filesystem>

namespace zef {

std::time_t FileTimeToTimeT(std::filesystem::file_time_type modified);
// The time of a host's stat as the file system library's.
std::filesystem::file_time_type FileTimeOf(const std::timespec& modified);

}  // namespace zef
