#pragma once
// SDL's keys as the hosts name them.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "hosts/common/host_keys.h"

namespace zef {

// The named key that `sym` is with the modifiers `mod`: the keypad's digits are its arrows and
// page keys only while Num Lock is off, and come as text while it is on.
std::optional<HostKey> HostKeyOf(SDL_Keycode sym, uint16_t mod);

// The letter a to z of a letter key, else 0.
char LetterOf(SDL_Keycode sym);

}  // namespace zef
