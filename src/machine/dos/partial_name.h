#pragma once
// The hidden name a file is written under until it is complete: the prefix and a number, beside
// the file it will become. Only a shell that was killed leaves one behind.
#include <algorithm>
#include <string_view>

namespace zef {

inline constexpr std::string_view kPartialPrefix = ".zef-";

inline bool IsPartialName(std::string_view name) {
  if (!name.starts_with(kPartialPrefix) || name.size() == kPartialPrefix.size()) return false;
  const std::string_view number = name.substr(kPartialPrefix.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace zef
