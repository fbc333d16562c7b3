/*
 * Turns SDL key codes into the hosts' keys by searching two small tables in turn, and letter keys
 * into their characters. The first table answers whatever the modifiers; the keypad's is reached
 * with Num Lock off alone. A key found in neither gives nothing.
 */
#include "hosts/window/sdl_keys.h"

#include <utility>

namespace zef {

namespace {

// The keypad's Enter stands here and not in the keypad table, so that it works with Num Lock on
// too.
constexpr std::pair<SDL_Keycode, HostKey> kKeys[] = {
    {SDLK_RETURN, HostKey::Enter},      {SDLK_KP_ENTER, HostKey::Enter},   {SDLK_BACKSPACE, HostKey::Backspace},
    {SDLK_TAB, HostKey::Tab},           {SDLK_ESCAPE, HostKey::Escape},    {SDLK_UP, HostKey::ArrowUp},
    {SDLK_DOWN, HostKey::ArrowDown},    {SDLK_LEFT, HostKey::ArrowLeft},   {SDLK_RIGHT, HostKey::ArrowRight},
    {SDLK_HOME, HostKey::Home},         {SDLK_END, HostKey::End},          {SDLK_PAGEUP, HostKey::PageUp},
    {SDLK_PAGEDOWN, HostKey::PageDown}, {SDLK_INSERT, HostKey::Insert},    {SDLK_DELETE, HostKey::Delete},
    {SDLK_F1, HostKey::F1},             {SDLK_F2, HostKey::F2},            {SDLK_F3, HostKey::F3},
    {SDLK_F4, HostKey::F4},             {SDLK_F5, HostKey::F5},            {SDLK_F6, HostKey::F6},
    {SDLK_F7, HostKey::F7},             {SDLK_F8, HostKey::F8},            {SDLK_F9, HostKey::F9},
    {SDLK_F10, HostKey::F10},           {SDLK_F11, HostKey::F11},          {SDLK_F12, HostKey::F12},
};

// The keypad with Num Lock off, laid out as the keys printed on it.
constexpr std::pair<SDL_Keycode, HostKey> kKeypad[] = {
    {SDLK_KP_7, HostKey::Home},     {SDLK_KP_8, HostKey::ArrowUp},   {SDLK_KP_9, HostKey::PageUp},
    {SDLK_KP_4, HostKey::ArrowLeft}, {SDLK_KP_6, HostKey::ArrowRight}, {SDLK_KP_1, HostKey::End},
    {SDLK_KP_2, HostKey::ArrowDown}, {SDLK_KP_3, HostKey::PageDown},  {SDLK_KP_0, HostKey::Insert},
    {SDLK_KP_PERIOD, HostKey::Delete},
};

}  // namespace

std::optional<HostKey> HostKeyOf(SDL_Keycode sym, uint16_t mod) {
  for (const auto& [code, key] : kKeys)
    if (code == sym) return key;
  // With Num Lock on, SDLK_KP_7 ends here without a named key; with it off, the search below makes
  // it Home.
  if ((mod & KMOD_NUM) != 0) return std::nullopt;
  for (const auto& [code, key] : kKeypad)
    if (code == sym) return key;
  return std::nullopt;
}

// SDL's letter codes are the lower-case ASCII codes, so a cast is enough; Shift does not alter
// them.
char LetterOf(SDL_Keycode sym) { return sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : '\0'; }

}  // namespace zef
