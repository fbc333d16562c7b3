#pragma once
// The desktop: tiled wallpaper, menu bar, the Mouse window and one icon per ZDI file, drawn
// behind a black palette and saved to the page 1 backup.
#include <cstdint>
#include <string>

namespace zef {

void DrawDesktop();
void ScanDesktop();
void DrawIcon(const std::string& path, int16_t x, int16_t y);

}  // namespace zef
