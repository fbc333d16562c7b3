#pragma once
// The shell from start-up on, and the handler that both programs run it in: failures leave the
// shell as DosError and go to the error screen, a reboot starts it over.
#include <functional>
#include <memory>
#include <optional>

namespace zef {

struct Machine;
struct ShellState;

// The status the shell ends with when there is no mouse.
inline constexpr int kNoMouseStatus = 1;

// Mouse, settings, desktop and pointer; ends with ProgramEnd{kNoMouseStatus} when there is no mouse.
void StartShell();
// StartShell, then the main loop for ever.
[[noreturn]] void RunShell();

// How the shell ended: the program's status, and the code of the error screen if one was shown.
struct Ending {
  int status = 0;
  std::optional<int> fatal_code;
};

// Runs the shell on `machine` until it ends. A reboot resets the machine, makes `shell` anew and
// calls `rewire` to set up again what the reset dropped.
Ending RunMachine(Machine& machine, std::unique_ptr<ShellState>& shell, const std::function<void()>& rewire);

}  // namespace zef
