// The desktop's reading of a ZDI header: the name, the icon block or the default picture, and
// the label, for a file of any bytes, in the column of icons and at the screen's edges.
#include <cstdint>

#include "features/desktop/desktop.h"
#include "fuzz_machine.h"

using namespace zef;
using zef::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzMachine fm(100000, [](const fuzz::FuzzMachine& laid) {
    fuzz::LaySampleSettings(laid);
    laid.CopySample("zef/system/unknown.bmg", "zef/system/unknown.bmg");
  });
  fuzz::UseSampleSettings(fm);
  fm.rig.WriteFile("zef/desktop/item.zdi", fuzz::Bytes(data, size));
  M().screen.EnterGraphics();
  for (const auto& [x, y] : {std::pair<int16_t, int16_t>{30, 20}, {30, 372}, {639, -20}, {-32000, 32000}}) {
    if (fm.Run([x = x, y = y] { DrawIcon("desktop\\item.zdi", x, y); }))
      Require(fm.ChannelsClosed(), "an icon left its file open");
    M().dos.CloseAll();
  }
  return 0;
}
