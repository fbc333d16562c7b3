#pragma once
// A press whose release follows at once (two events in one batch, a tool's click, a tap) would
// fall between the shell's reads of the pointer, or be seen by one read only where the shell
// reads it twice (a menu's pass, then its item): the button stays down until the shell has read
// it and for at least as long as a quick click of a finger lasts.
#include <array>
#include <cstdint>

#include "machine/mouse.h"

namespace zef {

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
