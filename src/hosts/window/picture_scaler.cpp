/*
 * Scales a picture of palette indices to a shown size in 32-bit colours. Resize works out,
 * separately for columns and rows, which source pixels a shown pixel takes and how it mixes them;
 * Shown and Draw read those tables, so Resize comes first. Shown turns a changed source rectangle
 * into the shown pixels it affects, and Draw paints such a part.
 */
#include "hosts/window/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zef {

namespace {

constexpr int kMostEnlargement = 6;

// Blends by weight/256, with red and blue in one multiplication; the masks cut off what spills
// between channels. Black and white at weight 128 give 255 * 128 >> 8 = 127 in each channel.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 0) return a;
  const uint32_t keep = 256 - weight;
  const uint32_t red_blue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return red_blue | green;
}

}  // namespace

PictureScaler::Axis PictureScaler::MakeAxis(int size, int shown) {
  Axis axis;
  axis.taps.resize(static_cast<size_t>(shown));
  axis.first_shown.assign(static_cast<size_t>(size), shown);
  // Starting values for the min and max below; -1 also marks a source pixel that nothing has
  // sampled.
  axis.last_shown.assign(static_cast<size_t>(size), -1);
  // Each shown pixel samples the whole-pixel enlargement between its two nearest pixels there;
  // only where those come from two source pixels does it mix them.
  const int factor = std::clamp((shown + size - 1) / size, 1, kMostEnlargement);
  // For size 2 and shown 3 the factor is 2 and the enlargement 4 wide. The samples fall at 0.17,
  // 1.5 and 2.83, giving source 0, an even mix of 0 and 1 (weight 128), and source 1.
  const int enlarged = size * factor;
  for (int d = 0; d < shown; ++d) {
    const double at = std::clamp((d + 0.5) * enlarged / shown - 0.5, 0.0, enlarged - 1.0);
    const int near = std::min(static_cast<int>(at), enlarged - 1);
    const int next = std::min(near + 1, enlarged - 1);
    Tap tap{near / factor, 0};
    if (next / factor != tap.first) tap.weight = static_cast<uint32_t>(std::lround((at - near) * 256.0));
    // Rounding can reach 256, which is the next pixel alone; this keeps weights below 256.
    if (tap.weight >= 256) tap = Tap{tap.first + 1, 0};
    axis.taps[static_cast<size_t>(d)] = tap;
    const int reaches = tap.weight > 0 ? tap.first + 1 : tap.first;
    for (int s = tap.first; s <= reaches; ++s) {
      axis.first_shown[static_cast<size_t>(s)] = std::min(axis.first_shown[static_cast<size_t>(s)], d);
      axis.last_shown[static_cast<size_t>(s)] = std::max(axis.last_shown[static_cast<size_t>(s)], d);
    }
  }
  // A source pixel that no shown pixel samples (a picture shown smaller) reaches its neighbours'.
  for (int s = 1; s < size; ++s)
    if (axis.last_shown[static_cast<size_t>(s)] < 0) {
      axis.first_shown[static_cast<size_t>(s)] = axis.last_shown[static_cast<size_t>(s - 1)];
      axis.last_shown[static_cast<size_t>(s)] = axis.last_shown[static_cast<size_t>(s - 1)];
    }
  if (axis.last_shown[0] < 0) axis.first_shown[0] = axis.last_shown[0] = 0;
  return axis;
}

void PictureScaler::Resize(int width, int height, int shown_width, int shown_height) {
  // Both source sizes must be at least 1, as MakeAxis divides by them.
  width_ = width;
  columns_ = MakeAxis(width, std::max(shown_width, 1));
  rows_ = MakeAxis(height, std::max(shown_height, 1));
}

PictureRect PictureScaler::Shown(const PictureRect& changed) const {
  const auto at = [](const std::vector<int>& v, int i) {
    return v[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(v.size()) - 1))];
  };
  // In the 2 to 3 example, a change in source column 0 covers shown columns 0 and 1, because the
  // mixed one depends on it too.
  const int x1 = at(columns_.first_shown, changed.x), x2 = at(columns_.last_shown, changed.x + changed.w - 1);
  const int y1 = at(rows_.first_shown, changed.y), y2 = at(rows_.last_shown, changed.y + changed.h - 1);
  return {x1, y1, std::max(x2 - x1 + 1, 0), std::max(y2 - y1 + 1, 0)};
}

// `part` is in shown pixels and must lie within the shown size, as the tables are indexed
// unchecked. `out` is the whole picture's first pixel, and `pitch` counts pixels, not bytes.
void PictureScaler::Draw(const uint8_t* indices, const uint32_t* colours, const PictureRect& part, uint32_t* out,
                         size_t pitch) const {
  const auto w = static_cast<size_t>(width_);
  const int last_column = width_ - 1;
  for (int y = part.y; y < part.y + part.h; ++y) {
    const Tap row = rows_.taps[static_cast<size_t>(y)];
    const uint8_t* top = indices + static_cast<size_t>(row.first) * w;
    // A row has a weight only if a source row follows it, so `top + w` stays inside the picture.
    const uint8_t* bottom = row.weight > 0 ? top + w : top;
    uint32_t* to = out + static_cast<size_t>(y) * pitch;
    for (int x = part.x; x < part.x + part.w; ++x) {
      const Tap column = columns_.taps[static_cast<size_t>(x)];
      // The second colour is looked up even at weight 0, so on the last column it must stay in the
      // row.
      const int a = column.first, b = std::min(a + 1, last_column);
      uint32_t colour = Mix(colours[top[a]], colours[top[b]], column.weight);
      if (row.weight > 0) colour = Mix(colour, Mix(colours[bottom[a]], colours[bottom[b]], column.weight), row.weight);
      to[x] = colour;
    }
  }
}

}  // namespace zef
