#pragma once
// Text typed on the host's keyboard, as the BIOS buffer takes it.
#include <string_view>

#include "machine/keyboard.h"

namespace zef {

// Types UTF-8 text: each character with a code page 437 byte that is no control code; false when
// it typed nothing.
bool TypeText(Keyboard& keyboard, std::string_view utf8);

}  // namespace zef
