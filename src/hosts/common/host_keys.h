#pragma once
// The keys every host passes on by name, as the BIOS puts them in its buffer. A key's name is
// the web's (KeyboardEvent.key), so the page hands its keys over as they come; the window maps
// SDL's keys onto the same names. Text keys come apart, as typed text.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace zef {

enum class HostKey : uint8_t {
  Enter, Backspace, Tab, Escape,
  ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
  Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// What the BIOS buffer holds for a key: the character, or 0 and the scan code.
struct BiosKey {
  uint8_t character, scan;
};

struct NamedKey {
  HostKey key;
  std::string_view name;
  BiosKey bios;
};

// In the order of HostKey.
inline constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {HostKey::Enter, "Enter", {key::kEnter, 0x1C}},
    {HostKey::Backspace, "Backspace", {key::kBackspace, 0x0E}},
    {HostKey::Tab, "Tab", {key::kTab, 0x0F}},
    {HostKey::Escape, "Escape", {key::kEscape, 0x01}},
    {HostKey::ArrowUp, "ArrowUp", {0, key::kUp}},
    {HostKey::ArrowDown, "ArrowDown", {0, key::kDown}},
    {HostKey::ArrowLeft, "ArrowLeft", {0, key::kLeft}},
    {HostKey::ArrowRight, "ArrowRight", {0, key::kRight}},
    {HostKey::Home, "Home", {0, key::kHome}},
    {HostKey::End, "End", {0, key::kEnd}},
    {HostKey::PageUp, "PageUp", {0, key::kPgUp}},
    {HostKey::PageDown, "PageDown", {0, key::kPgDn}},
    {HostKey::Insert, "Insert", {0, key::kInsert}},
    {HostKey::Delete, "Delete", {0, key::kDelete}},
    {HostKey::F1, "F1", {0, key::kF1}},
    {HostKey::F2, "F2", {0, key::kF1 + 1}},
    {HostKey::F3, "F3", {0, key::kF1 + 2}},
    {HostKey::F4, "F4", {0, key::kF1 + 3}},
    {HostKey::F5, "F5", {0, key::kF1 + 4}},
    {HostKey::F6, "F6", {0, key::kF1 + 5}},
    {HostKey::F7, "F7", {0, key::kF1 + 6}},
    {HostKey::F8, "F8", {0, key::kF1 + 7}},
    {HostKey::F9, "F9", {0, key::kF1 + 8}},
    {HostKey::F10, "F10", {0, key::kF10}},
    {HostKey::F11, "F11", {0, key::kF11}},
    {HostKey::F12, "F12", {0, key::kF12}},
}};

inline constexpr const NamedKey& NamedKeyOf(HostKey key) { return kNamedKeys[static_cast<size_t>(key)]; }

// The key of that name, spelt exactly.
std::optional<HostKey> HostKeyNamed(std::string_view name);

// What a key press puts in the BIOS buffer: a named key as the BIOS gives it, or as a `control`
// key (Ctrl without Alt) a letter's control code 1 to 26. False when it puts nothing there.
bool PushKey(Keyboard& keyboard, std::optional<HostKey> named, char letter, bool control);

}  // namespace zef
