#pragma once
// The 3-D look: framed windows with a title bar and a close box, and raised or sunken grey panels.
// They only draw; none of them looks at the mouse.
#include <cstdint>
#include <string_view>

#include "base/rect.h"

namespace zef {

// A dialog's window: the frame with its dark edges in dark grey whatever the settings, the title
// bar, the title and a close box.
void DrawWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view title);

// The raised frame of every window: the body in `dbox`, light top and left edges in `bc1`, and the
// bottom and right edges in `dark_edge`.
void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dark_edge);

// The sunken groove across the top of a frame, rows y1 + 2 to y1 + 15, in `bc2` above and to the
// left and `bc1` below and to the right, holding the bar in `activetitlebar`.
void DrawTitleBar(int16_t x1, int16_t y1, int16_t x2);

// The title in `bartext` on the bar of the frame with its corner at (x1, y1); a long one runs on
// past the bar.
void DrawTitle(std::string_view title, int16_t x1, int16_t y1);

// The raised close box with its black cross; in a window it sits at (x2 - 16, y1 + 4).
void CloseBox(int16_t x, int16_t y);
// The face of the close box DrawWindow gives a window with these corners: where a press closes it.
Rect WindowCloseBox(Rect window);

// A grey panel, raised when pressed is 0 and sunken otherwise. Returns the corners moved as the
// panel moves them: y1 and y2 2 less, and when pressed is above 0, x1 and y1 then 1 more.
Rect Bevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t pressed);

// The edges of a grey panel over the corners (a, b), (c, d): two light rows on top and columns on
// the left from (a + 2, b + 2), one dark row at the bottom and two dark columns on the right.
void PanelEdges(int a, int b, int c, int d, int light, int dark);

}  // namespace zef
