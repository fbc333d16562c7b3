// SDL's keys as the window names them for the BIOS: the same names the page passes on.
#include "hosts/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace zef {
namespace {

// One key press and the name expected for it. An empty key means that HostKeyOf must name none,
// and why is the text shown when the row fails.
struct KeyCase {
  SDL_Keycode sym;
  uint16_t mod;
  std::optional<HostKey> key;
  const char* why;
};

// The modifiers matter for the keypad's digits and point: SDLK_KP_7 is Home with KMOD_NONE and
// nothing with KMOD_NUM. The arrow key and the keypad's Enter are given with KMOD_NUM to show that
// Num Lock leaves them alone, and Shift or Ctrl does not change the name of Tab or F5.
TEST(SdlKeys, KeysMapOntoTheNamedKeys) {
  const KeyCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, HostKey::Enter, "Enter"},
      {SDLK_KP_ENTER, KMOD_NUM, HostKey::Enter, "the keypad's Enter, whatever Num Lock"},
      {SDLK_BACKSPACE, KMOD_NONE, HostKey::Backspace, "Backspace"},
      {SDLK_TAB, KMOD_LSHIFT, HostKey::Tab, "Shift+Tab is Tab to the BIOS"},
      {SDLK_ESCAPE, KMOD_NONE, HostKey::Escape, "Escape"},
      {SDLK_UP, KMOD_NUM, HostKey::ArrowUp, "an arrow key is one with Num Lock on"},
      {SDLK_DOWN, KMOD_NONE, HostKey::ArrowDown, "down"},
      {SDLK_LEFT, KMOD_NONE, HostKey::ArrowLeft, "left"},
      {SDLK_RIGHT, KMOD_NONE, HostKey::ArrowRight, "right"},
      {SDLK_HOME, KMOD_NONE, HostKey::Home, "Home"},
      {SDLK_END, KMOD_NONE, HostKey::End, "End"},
      {SDLK_PAGEUP, KMOD_NONE, HostKey::PageUp, "Page Up"},
      {SDLK_PAGEDOWN, KMOD_NONE, HostKey::PageDown, "Page Down"},
      {SDLK_INSERT, KMOD_NONE, HostKey::Insert, "Insert"},
      {SDLK_DELETE, KMOD_NONE, HostKey::Delete, "Delete"},
      {SDLK_F1, KMOD_NONE, HostKey::F1, "F1"},
      {SDLK_F5, KMOD_LCTRL, HostKey::F5, "Ctrl+F5 is the window's, F5 the shell's"},
      {SDLK_F10, KMOD_NONE, HostKey::F10, "F10"},
      {SDLK_F11, KMOD_NONE, HostKey::F11, "F11"},
      {SDLK_F12, KMOD_NONE, HostKey::F12, "F12"},
      {SDLK_KP_7, KMOD_NONE, HostKey::Home, "the keypad's 7 with Num Lock off"},
      {SDLK_KP_8, KMOD_NONE, HostKey::ArrowUp, "keypad 8"},
      {SDLK_KP_9, KMOD_NONE, HostKey::PageUp, "keypad 9"},
      {SDLK_KP_4, KMOD_NONE, HostKey::ArrowLeft, "keypad 4"},
      {SDLK_KP_6, KMOD_NONE, HostKey::ArrowRight, "keypad 6"},
      {SDLK_KP_1, KMOD_NONE, HostKey::End, "keypad 1"},
      {SDLK_KP_2, KMOD_NONE, HostKey::ArrowDown, "keypad 2"},
      {SDLK_KP_3, KMOD_NONE, HostKey::PageDown, "keypad 3"},
      {SDLK_KP_0, KMOD_NONE, HostKey::Insert, "keypad 0"},
      {SDLK_KP_PERIOD, KMOD_NONE, HostKey::Delete, "the keypad's point"},
      {SDLK_KP_7, KMOD_NUM, std::nullopt, "with Num Lock on its digit comes as text"},
      {SDLK_KP_PERIOD, KMOD_NUM, std::nullopt, "and its point"},
      {SDLK_KP_5, KMOD_NONE, std::nullopt, "keypad 5 has no other key"},
      {SDLK_a, KMOD_LCTRL, std::nullopt, "a letter is no named key"},
      {SDLK_SPACE, KMOD_NONE, std::nullopt, "the space bar comes as text"},
      {SDLK_F13, KMOD_NONE, std::nullopt, "no PC keyboard had F13"},
  };
  // Both sides are optionals, so two empty ones count as equal. EXPECT goes on after a failure,
  // and one run reports each row that is wrong.
  for (const KeyCase& c : cases) EXPECT_EQ(HostKeyOf(c.sym, c.mod), c.key) << c.why;
}

// The zero character is the answer for no letter. Both ends of the range are tried, then a digit
// and a bracket, which are printable characters outside a to z. F1 has an SDL keycode far above
// any character, so it must be turned down before the code is narrowed to a char.
TEST(SdlKeys, OnlyLetterKeysHaveALetter) {
  EXPECT_EQ(LetterOf(SDLK_a), 'a');
  EXPECT_EQ(LetterOf(SDLK_z), 'z');
  EXPECT_EQ(LetterOf(SDLK_1), '\0');
  EXPECT_EQ(LetterOf(SDLK_LEFTBRACKET), '\0');
  EXPECT_EQ(LetterOf(SDLK_F1), '\0');
}

}  // namespace
}  // namespace zef
