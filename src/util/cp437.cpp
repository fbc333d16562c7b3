/*
 * Converts between code page 437 bytes and UTF-8 through two tables indexed by byte value. Both
 * text directions pass 00h to 7Fh through unchanged, control bytes included, so the pictures of
 * the low codes come only from calling Cp437ToUnicode directly.
 */
#include "util/cp437.h"

namespace zef {

namespace {

constexpr std::u32string_view kLowCodes = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kHighCodes =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// A lost or added character would shift the codes after it, so the sizes are checked at compile
// time.
static_assert(kLowCodes.size() == 32 && kHighCodes.size() == 128);

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLowCodes[code];
  if (code == 127) return U'⌂';
  if (code > 127) return kHighCodes[code - 128];
  return code;
}

// U+00E9 takes the two-byte branch: E9h >> 6 is 3, giving C3h, and the low six bits, 29h, give
// A9h.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    byte < 0x80 ? out += c : (AppendUtf8(out, Cp437ToUnicode(byte)), out);
  }
  return out;
}

std::optional<std::string> Cp437FromUtf8(std::string_view utf8) {
  std::string bytes;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    // The shift leaves a mask for the lead byte's own bits: 1Fh for two bytes, 0Fh for three, 07h
    // for four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    i += length;
    if (code < 0x80) {
      bytes += static_cast<char>(code);
      continue;
    }
    int found = -1;
    for (int c = 128; c < 256 && found < 0; ++c)
      if (Cp437ToUnicode(static_cast<uint8_t>(c)) == code) found = c;
    // One character without a byte refuses the whole text.
    if (found < 0) return std::nullopt;
    bytes += static_cast<char>(found);
  }
  return bytes;
}

}  // namespace zef
