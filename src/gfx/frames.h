#pragma once
// The 3-D look: framed windows with a title bar and a close box, and raised or sunken grey panels.
// They only draw; none of them looks at the mouse.
#include <cstdint>
#include <string_view>

#include "base/rect.h"

namespace zef {

// A window body in `dbox`, light top and left edges in `bc1`, dark bottom and right edges in 8, a
// sunken title-bar groove holding the bar in `activetitlebar`, the title in `bartext` and a close box.
void DrawWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view title);

// The raised close box with its black cross; in a window it sits at (x2 - 16, y1 + 4).
void CloseBox(int16_t x, int16_t y);

// A grey panel, raised when pressed is 0 and sunken otherwise. Returns the corners moved as the
// panel moves them: y1 and y2 2 less, and when pressed is above 0, x1 and y1 then 1 more.
Rect Bevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t pressed);

// The edges of a grey panel over the corners (a, b), (c, d): two light rows on top and columns on
// the left from (a + 2, b + 2), one dark row at the bottom and two dark columns on the right.
void PanelEdges(int a, int b, int c, int d, int light, int dark);

}  // namespace zef
