// Input scripts of any bytes for a headless run: parsed with their line numbers, then played
// into a machine that reads its pointer and keyboard, the screenshots left out and every wait
// cut short.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "hosts/headless/script.h"
#include "machine/errors.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"

using namespace zef;
using zef::fuzz::Require;

// Parses the input as a script, checks each step's values, then replays the steps while polling
// mouse and keyboard until the host quits. A rejected script returns before a machine is set up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  std::vector<ScriptStep> steps;
  try {
    steps = ParseScript(text);
  } catch (const ScriptError& e) {
    // One more than the newlines, so empty text has one line and "a\n" has two, the last empty.
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    Require(e.line >= 1 && e.line <= lines, "a script error names a line the script does not have");
    return 0;
  }
  int last_line = 0;
  std::vector<ScriptStep> played;
  for (ScriptStep step : steps) {
    // Equal numbers pass, since only a step back is refused.
    Require(step.line >= last_line, "script steps come out of order");
    last_line = step.line;
    switch (step.kind) {
      case ScriptStep::Kind::Move:
        Require(step.x >= 0 && step.x < kScreenWidth && step.y >= 0 && step.y < kScreenHeight, "a move leaves the screen");
        break;
      case ScriptStep::Kind::Down:
      case ScriptStep::Kind::Up: Require(step.button == 0 || step.button == 1, "a button that the mouse lacks"); break;
      case ScriptStep::Kind::Key:
        Require(step.character != 0 || step.scan != 0, "a key of nothing");
        break;
      // The step is a copy, so `steps` keeps the full wait: 5000 is played as 1000, 200 stays 200.
      case ScriptStep::Kind::Wait: step.micros = std::min<uint64_t>(step.micros, 1000); break;
      // Continues the for loop, so the step skips the push below.
      case ScriptStep::Kind::Shot: continue;
    }
    played.push_back(step);
  }

  fuzz::FuzzMachine fm;
  ScriptPlayer player(fm.rig.host, played);
  player.Attach(fm.rig.machine);
  MouseReset();
  // HostQuit is caught here because fm.Run reports any quit without a spent budget as a finding.
  try {
    for (;;) {
      int16_t left, right, x, y;
      MouseStatus(left, right, x, y);
      Require(x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight, "the pointer left the screen");
      (void)M().keyboard.Inkey();
    }
  } catch (const HostQuit&) {
  }
  return 0;
}
