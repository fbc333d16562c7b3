/*
 * Reads a picture's numbers into memory, writes colour indices back out as text, and maps values
 * and colours to palette indices. ReadBmgPicture appends to the caller's picture as it goes, so
 * after a throw the picture still tells how far the input went. The functions keep no state
 * between calls.
 */
#include "tools/bmg_picture.h"

#include <algorithm>

#include "base/items.h"
#include "machine/errors.h"

namespace zef::tools {

void ReadBmgPicture(int channel, BmgPicture& picture) {
  picture.values.clear();
  picture.width = ReadNumber(channel);
  picture.height = ReadNumber(channel);
  if (picture.width <= 0 || picture.height <= 0) return;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  if (count > kMaxPixels) throw DosError(err::kOutOfMemory);
  // Grown as values come, so a file that only claims to be large costs nothing.
  picture.values.reserve(std::min<size_t>(count, 1 << 16));
  int16_t run[64];
  while (picture.values.size() < count) {
    const int want = static_cast<int>(std::min<size_t>(64, count - picture.values.size()));
    // Plain numbers come in runs of up to 64. Where a run stops short, ReadNumber takes the next
    // item and either yields one value or throws; the run is stored before that, so it survives
    // the throw.
    const int got = ReadPlainNumbers(channel, run, want);
    picture.values.insert(picture.values.end(), run, run + got);
    if (got < want) picture.values.push_back(ReadNumber(channel));
  }
}

uint8_t DrawnColour(int16_t value) {
  if (value >= 16) return kClear;
  // Below 0 it is plotted, and the screen keeps the low 8 bits of a colour, 15 above that.
  const int low = value & 0xFF;
  // -1 gives 255 and so 15; -250 gives 6 and stays 6.
  return static_cast<uint8_t>(low > 15 ? 15 : low);
}

std::string BmgText(int width, int height, const std::vector<uint8_t>& indices) {
  std::string text = std::to_string(width) + "," + std::to_string(height) + "\r\n";
  text.reserve(text.size() + indices.size() * 3);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (c > 0) text += ',';
      text += std::to_string(indices[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)]);
    }
    text += "\r\n";
  }
  return text;
}

uint8_t NearestDefaultColour(Rgb colour) {
  uint8_t best = 0;
  int best_distance = 1 << 30;
  for (uint8_t i = 0; i < 16; ++i) {
    const Rgb& d = kDefaultPalette[i];
    const int dr = colour.r - d.r, dg = colour.g - d.g, db = colour.b - d.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace zef::tools
