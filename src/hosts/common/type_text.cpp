/*
 * Turns typed text into key pushes: the whole text is converted first, so when that gives no
 * bytes, not one key is pushed.
 */
#include "hosts/common/type_text.h"

#include <cstdint>

#include "util/cp437.h"

namespace zef {

bool TypeText(Keyboard& keyboard, std::string_view utf8) {
  const auto bytes = Cp437FromUtf8(utf8);
  if (!bytes) return false;
  bool typed = false;
  for (const char c : *bytes) {
    const auto character = static_cast<uint8_t>(c);
    if (character < 32 || character == 127) continue;
    keyboard.Push(character);
    typed = true;
  }
  return typed;
}

}  // namespace zef
