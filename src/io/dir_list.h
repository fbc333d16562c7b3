#pragma once
// The directory lister: DOS `dir` does the matching, and its bare listings are read back into
// the two global tables.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

inline constexpr int kMaxFileNames = 5000;
inline constexpr int kMaxDirNames = 500;

struct DirTables {
  std::array<std::string, kMaxFileNames + 1> FileNames;  // slots 1..FileCount
  std::array<std::string, kMaxDirNames + 1> DirNames;    // slots 1..DirCount
  int16_t FileCount = 0;
  int16_t DirCount = 0;
};

void ListDir(std::string_view path);

}  // namespace zef
