/*
 * Turns a host key into what the machine's keyboard takes: a named key pushes its BIOS character
 * and scan code, and a letter with Control pushes a control code. PushKey returns false when it
 * pushed nothing.
 */
#include "hosts/common/host_keys.h"

#include "util/ascii_case.h"

namespace zef {

namespace {

constexpr bool InKeyOrder() {
  for (size_t i = 0; i < kNamedKeys.size(); ++i)
    if (static_cast<size_t>(kNamedKeys[i].key) != i) return false;
  return true;
}
static_assert(InKeyOrder(), "kNamedKeys must list the keys in the order of HostKey");

}  // namespace

std::optional<HostKey> HostKeyNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == name) return named.key;
  return std::nullopt;
}

bool PushKey(Keyboard& keyboard, std::optional<HostKey> named, char letter, bool control) {
  if (named) {
    const BiosKey bios = NamedKeyOf(*named).bios;
    keyboard.Push(bios.character, bios.scan);
    return true;
  }
  const char lower = LowerAscii(letter);
  if (!control || lower < 'a' || lower > 'z') return false;
  // Control with C gives 'c' - 'a' + 1, which is 3.
  keyboard.Push(static_cast<uint8_t>(lower - 'a' + 1));
  return true;
}

}  // namespace zef
