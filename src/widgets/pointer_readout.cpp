/*
 * Reads the pointer afresh, clears a fixed box in the dbox colour and writes both coordinates over
 * it, so that digits of a longer earlier reading do not linger.
 */
#include "widgets/pointer_readout.h"

#include "base/numbers.h"
#include "base/shell_state.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"

namespace zef {

namespace {
constexpr int16_t kReadoutX1 = 527, kReadoutY1 = 40, kReadoutX2 = 633, kReadoutY2 = 50;
}  // namespace

void PointerReadout() {
  int16_t left, right, x, y;
  MouseStatus(left, right, x, y);
  M().screen.FilledBox(kReadoutX1, kReadoutY1, kReadoutX2, kReadoutY2, S().settings.dbox);
  DrawText(NumberText(x) + " " + NumberText(y), kReadoutX1, kReadoutY1, kBlack);
}

}  // namespace zef
