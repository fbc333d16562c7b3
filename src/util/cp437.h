#pragma once
// Code page 437, the PC's character set, and UTF-8, the host's: the machine's text crosses between
// them wherever it meets the host (text dumps, typed keys, host programs).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zef {

// The Unicode character that a code page 437 byte shows (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);
// Appends a character of the Basic Multilingual Plane in UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// Code page 437 text in UTF-8; bytes below 80h stand for themselves.
std::string Cp437ToUtf8(std::string_view bytes);
// The code page 437 bytes that a UTF-8 text types; nothing when a character has no byte there.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8);

}  // namespace zef
