// A ZDI script of any bytes opened as the Run dialog opens one: every command drawn, its
// pictures read and its sounds played through the card, until "[END]" and the closing click.
#include <cstdint>
#include <cstring>
#include <vector>

#include "features/desktop/run_dialog.h"
#include "fuzz_machine.h"
#include "machine/mouse.h"

using namespace zef;
using zef::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzMachine fm(3000, [](const fuzz::FuzzMachine& laid) {
    fuzz::LaySampleSettings(laid);
    laid.CopySample("zef/ibutton.bmg", "zef/ibutton.bmg");
    laid.CopySample("zef/system/z1.bmg", "zef/system/z1.bmg");
    laid.CopySample("zef/sounds/menu.wav", "zef/sounds/menu.wav");
  });
  fuzz::UseSampleSettings(fm);
  fm.rig.WriteFile("zef/desktop/item.zdi", fuzz::Bytes(data, size));
  M().dos.SetEnviron("BLASTER", "A220 I5 D1 T4");
  M().screen.EnterGraphics();
  MouseReset();
  MouseShow();
  // The button is down from the start: the window closes as soon as the script has run.
  M().mouse.SetButton(0, true);
  M().screen.FilledBox(0, 0, 639, 349, 3);
  // Kept from one input to the next: a page allocated for every input costs more than most scripts.
  static std::vector<uint8_t> before;
  before.assign(M().screen.page(0), M().screen.page(0) + kScreenWidth * kScreenHeight);
  if (fm.Run([] { OpenZdi("desktop\\item.zdi"); })) {
    Require(fm.ChannelsClosed(), "a script left a file open");
    Require(std::memcmp(before.data(), M().screen.page(0), before.size()) == 0, "a closed script left pixels behind");
  }
  return 0;
}
