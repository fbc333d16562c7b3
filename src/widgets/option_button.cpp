#include "widgets/option_button.h"

#include "machine/machine.h"

namespace zef {

namespace {

// The option button's edges over its white face, in the order they are drawn; a stroke whose ends
// are one point is a single pixel.
struct Stroke {
  int x1, y1, x2, y2, colour;
};
constexpr Stroke kRing[] = {
    {4, 0, 7, 0, 8},     {3, 1, 8, 1, 0},     {9, 1, 9, 1, 8},     {10, 2, 10, 3, 8},   {10, 4, 10, 8, 15},
    {11, 4, 11, 8, 8},   {8, 11, 11, 7, 8},   {8, 11, 4, 11, 8},   {3, 10, 2, 10, 8},   {1, 9, 1, 9, 8},
    {2, 9, 2, 9, 0},     {3, 2, 3, 2, 8},     {2, 3, 2, 3, 8},     {11, 9, 11, 10, 15}, {8, 10, 4, 10, 15},
    {8, 12, 4, 12, 15},  {9, 11, 10, 11, 15}, {10, 10, 10, 10, 7}, {12, 4, 12, 8, 15},  {9, 2, 9, 2, 0},
    {2, 1, 2, 1, 8},     {1, 2, 1, 2, 8},     {2, 2, 2, 2, 0},     {0, 4, 0, 7, 8},     {1, 3, 1, 8, 0},
};
// The rounded dot of a chosen button, around its black square.
constexpr Stroke kDot[] = {{5, 3, 7, 3, 8}, {5, 9, 7, 9, 8}, {3, 5, 3, 7, 8}, {9, 5, 9, 7, 8}};

}  // namespace

void OptionButton(int16_t x, int16_t y, int16_t chosen) {
  ScreenDevice& screen = M().screen;
  MouseHide();
  screen.FilledBox(x + 2, y + 2, x + 9, y + 9, 15);
  for (const Stroke& s : kRing) screen.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, s.colour);
  if (chosen != 0) {
    screen.FilledBox(x + 4, y + 4, x + 8, y + 8, 0);
    for (const Stroke& s : kDot) screen.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, s.colour);
  }
  MouseShow();
}

}  // namespace zef
