#pragma once
// ASCII case mapping, as DOS maps names: only A-Z and a-z change, every other byte stays.
#include <string>
#include <string_view>

namespace zef {

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool SameLetter(char a, char b) { return LowerAscii(a) == LowerAscii(b); }

std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zef
