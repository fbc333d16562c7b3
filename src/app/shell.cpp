#include "app/shell.h"

#include <array>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/settings.h"
#include "base/shell_state.h"
#include "features/desktop/desktop.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/mouse.h"

namespace zef {

namespace {

// The interrupt 33h caller: loads AX..DX from four cells, calls the driver, stores them back.
constexpr std::array<std::string_view, 57> kMouseStubItems = {
    "55", "89", "E5", "8B", "5E", "0C", "8B", "07", "50", "8B", "5E", "0A", "8B", "07", "50",
    "8B", "5E", "08", "8B", "0F", "8B", "5E", "06", "8B", "17", "5B", "58", "1E", "07", "CD",
    "33", "53", "8B", "5E", "0C", "89", "07", "58", "8B", "5E", "0A", "89", "07", "8B", "5E",
    "08", "89", "0F", "8B", "5E", "06", "89", "17", "5D", "CA", "08", "00"};

void AssembleMouseStub() {
  std::string& stub = S().mouse_stub;
  stub.clear();
  // The "&H" prefix has each item read as hexadecimal, so "CD" gives 205 and is stored as one
  // byte.
  for (std::string_view item : kMouseStubItems)
    stub += static_cast<char>(static_cast<int>(LeadingNumber("&H" + std::string(item))));
}

}  // namespace

void StartShell() {
  AssembleMouseStub();
  if (MouseReset() != -1) {
    M().screen.Print("Mouse not found");
    throw ProgramEnd{kNoMouseStatus};
  }
  ReadSettings();
  DrawDesktop();
  MouseShow();
}

void RunShell() {
  // The desktop the first drawing opens stays before the person until the shell ends, however.
  struct CloseDesktopAfter {
    ~CloseDesktopAfter() { M().facing.Close(FacingKind::Desktop); }
  } desktop;
  StartShell();
  // Whatever ends the loop, what runs next watches the clock's every tick.
  struct WatchEveryTickAfter {
    ~WatchEveryTickAfter() { M().clock.WatchEveryTick(); }
  } after;
  for (;;) MainLoopPass();
}

Ending RunMachine(Machine& machine, std::unique_ptr<ShellState>& shell, const std::function<void()>& rewire) {
  std::optional<int> fatal;
  for (;;) {
    try {
      try {
        RunShell();
      } catch (const DosError& e) {
        // Kept before the call because FatalError leaves only by throwing, and the handlers below
        // still need the code.
        fatal = e.code;
        FatalError(static_cast<int16_t>(e.code));
      }
    } catch (const ProgramEnd& end) {
      return {end.status, fatal};
    } catch (const HostQuit&) {
      // A quit while the error screen waits for its key still counts as a failure, as `fatal` is
      // set by then.
      return {fatal ? kFatalStatus : 0, fatal};
    } catch (const MachineRestart&) {
      machine.Reset();
      shell = std::make_unique<ShellState>();
      rewire();
      // Without this, a normal quit after the reboot would report the earlier failure.
      fatal.reset();
    } catch (const DosError& e) {
      // The error screen itself failed: there is nothing left to show the code on.
      if (!fatal) fatal = e.code;
      return {kFatalStatus, fatal};
    }
  }
}

}  // namespace zef
