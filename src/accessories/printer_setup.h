#pragma once
// The printer setup window: the kind of printer, colour or black and white, chosen with two
// option buttons and written to zef2.ini by "Ok".
#include <cstdint>

namespace zef {

void PrinterSetup();

// A round option button 13 pixels across with its top-left corner at (x, y), with the dot in it
// when chosen is not 0. Hides the pointer around the drawing.
void OptionButton(int16_t x, int16_t y, int16_t chosen);

}  // namespace zef
