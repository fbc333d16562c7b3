#pragma once
// The desktop: tiled wallpaper, menu bar, the Mouse window and one icon per ZDI file, drawn
// behind a black palette and saved to the page 1 backup.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/facing.h"

namespace zef {

void DrawDesktop();
// Draws the desktop folder's items and answers them as the person faces them.
std::vector<FacingControl> ScanDesktop();
FacingControl DrawIcon(const std::string& path, int16_t x, int16_t y);

}  // namespace zef
