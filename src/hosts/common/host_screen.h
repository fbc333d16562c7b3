#pragma once
// What the hosts with a real screen share: the frame a person sees (the shown page, the text
// cursor and the pointer), the moment of the clock's next tick, and buttons held long enough for
// the shell to see a quick click.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/screen.h"

namespace zef {

// A pixel of the frame: a colour index 0..15, or one of the pointer's two fixed colours.
inline constexpr uint8_t kPointerBlack = 16, kPointerWhite = 17;
inline constexpr int kInkCount = 18;

// The text cursor blinks as the display adapter's did, 16 frames on and 16 off.
inline constexpr uint64_t kCursorBlinkMicros = 16 * 1000000 / 60;
bool CursorShown(const ScreenDevice& screen, uint64_t now);

// 640x350 inks: what the screen shows, the cursor when shown, the pointer on top when visible.
void ComposeFrame(const ScreenDevice& screen, const MouseDriver& mouse, bool cursor_shown,
                  std::vector<uint8_t>& inks);

// What a shown frame was made of: another is due only when any of it changed.
class FrameMarks {
 public:
  // Marks the frame shown now.
  void Shown(const ScreenDevice& screen, const MouseDriver& mouse, uint64_t now);
  bool Changed(const ScreenDevice& screen, const MouseDriver& mouse, uint64_t now) const;

 private:
  uint64_t generation_ = 0;
  bool pointer_ = false, cursor_ = false;
  int x_ = -1, y_ = -1;
};

// Types UTF-8 text from the host's keyboard: each character with a code page 437 byte that is no
// control code; false when it typed nothing.
bool TypeText(Keyboard& keyboard, std::string_view utf8);

// Machine time of the clock's next tick (with a little to spare), for a clock that started at
// `clock_start` seconds after midnight.
uint64_t NextClockTick(double clock_start, uint64_t now);

// A press whose release follows at once (two events in one batch, a tool's click, a tap) would
// fall between the shell's reads of the pointer, or be seen by one read only where the shell
// reads it twice (a menu's pass, then its item): the button stays down until the shell has read
// it and for at least as long as a quick click of a finger lasts.
class HeldButtons {
 public:
  static constexpr uint64_t kShortestClickMicros = 40000;
  void Set(MouseDriver& mouse, int button, bool down, uint64_t now);
  // Before a read of the pointer: releases whose press was seen and lasted long enough.
  void ReleaseSeen(MouseDriver& mouse, uint64_t now);
  // After the read: it saw every press so far.
  void MarkRead() { press_read_ = {true, true}; }

 private:
  std::array<bool, 2> press_read_{true, true};
  std::array<bool, 2> release_pending_{};
  std::array<uint64_t, 2> pressed_at_{};
};

}  // namespace zef
