#pragma once
// A picture of colour indices shown at any size: enlarged by whole pixels first and then smoothed
// to the size asked for, so pixels stay sharp without uneven rows. Any part can be drawn alone.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/window/picture_rect.h"

namespace zef {

class PictureScaler {
 public:
  // A source of `width` x `height` pixels shown at `shown_width` x `shown_height` (each at least 1).
  void Resize(int width, int height, int shown_width, int shown_height);
  int shown_width() const { return static_cast<int>(columns_.taps.size()); }
  int shown_height() const { return static_cast<int>(rows_.taps.size()); }

  // The part of the shown picture that any change of the source pixels in `changed` touches.
  PictureRect Shown(const PictureRect& changed) const;
  // Draws the part `part` of the shown picture as 0x00RRGGBB into `out`, which holds the shown
  // picture's pixel (0, 0) and `pitch` pixels a row; `colours` has a colour for every index.
  void Draw(const uint8_t* indices, const uint32_t* colours, const PictureRect& part, uint32_t* out,
            size_t pitch) const;

 private:
  // A shown pixel mixes source pixel `first` with the next one, which weighs `weight` 256ths.
  struct Tap {
    int first;
    uint32_t weight;
  };
  struct Axis {
    std::vector<Tap> taps;
    std::vector<int> first_shown, last_shown;  // by source pixel: the shown pixels it reaches
  };
  static Axis MakeAxis(int size, int shown);

  int width_ = 0;
  Axis columns_, rows_;
};

}  // namespace zef
