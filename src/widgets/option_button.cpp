#include "widgets/option_button.h"

#include "machine/ega_colours.h"
#include "machine/machine.h"

namespace zef {

namespace {

// The option button's edges over its white face, in the order they are drawn; a stroke whose ends
// are one point is a single pixel.
struct Stroke {
  int x1, y1, x2, y2, colour;
};
constexpr Stroke kRing[] = {
    {4, 0, 7, 0, kDarkGray},      {3, 1, 8, 1, kBlack},         {9, 1, 9, 1, kDarkGray},      {10, 2, 10, 3, kDarkGray},
    {10, 4, 10, 8, kWhite},       {11, 4, 11, 8, kDarkGray},    {8, 11, 11, 7, kDarkGray},    {8, 11, 4, 11, kDarkGray},
    {3, 10, 2, 10, kDarkGray},    {1, 9, 1, 9, kDarkGray},      {2, 9, 2, 9, kBlack},         {3, 2, 3, 2, kDarkGray},
    {2, 3, 2, 3, kDarkGray},      {11, 9, 11, 10, kWhite},      {8, 10, 4, 10, kWhite},       {8, 12, 4, 12, kWhite},
    {9, 11, 10, 11, kWhite},      {10, 10, 10, 10, kLightGray}, {12, 4, 12, 8, kWhite},       {9, 2, 9, 2, kBlack},
    {2, 1, 2, 1, kDarkGray},      {1, 2, 1, 2, kDarkGray},      {2, 2, 2, 2, kBlack},         {0, 4, 0, 7, kDarkGray},
    {1, 3, 1, 8, kBlack},
};
// The rounded dot of a chosen button, around its black square.
constexpr Stroke kDot[] = {
    {5, 3, 7, 3, kDarkGray}, {5, 9, 7, 9, kDarkGray}, {3, 5, 3, 7, kDarkGray}, {9, 5, 9, 7, kDarkGray}};

}  // namespace

void OptionButton(int16_t x, int16_t y, int16_t chosen) {
  ScreenDevice& screen = M().screen;
  MouseHide();
  screen.FilledBox(x + 2, y + 2, x + 9, y + 9, kWhite);
  for (const Stroke& s : kRing) screen.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, s.colour);
  if (chosen != 0) {
    screen.FilledBox(x + 4, y + 4, x + 8, y + 8, kBlack);
    for (const Stroke& s : kDot) screen.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, s.colour);
  }
  MouseShow();
}

}  // namespace zef
