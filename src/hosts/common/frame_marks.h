#pragma once
// What a shown frame was made of: another is due only when any of it changed.
#include <cstdint>

#include "machine/mouse.h"
#include "machine/screen.h"

namespace zef {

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

}  // namespace zef
