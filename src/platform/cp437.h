#pragma once
// Code page 437, the PC's character set, to and from Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zef {

// The Unicode character that a code page 437 byte shows (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);
// Appends the character in UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// The code page 437 bytes that a UTF-8 text types; nothing when a character has no byte there.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8);

}  // namespace zef
