// The shell in a web page: drive C: kept in the browser's storage, the shell on the browser host,
// failures on the error screen, a reboot restarting the shell and an ended shell waiting for the
// person to start it again.
#include <emscripten.h>

#include <memory>

#include "app/shell.h"
#include "base/shell_state.h"
#include "hosts/browser/browser_host.h"
#include "machine/machine.h"

// The disk is ready once this tab holds the drive and has read it from the browser's storage
// (on the first visit, or when the person asked to start afresh, filled from the sample disk);
// web/drive_storage.js does both.
EM_ASYNC_JS(void, zef_prepare_disk, (), { await Module.zef.prepareDisk(); });
// How the shell last ended, for the page: the error screen's code, or 0.
EM_JS(void, zef_shell_ended, (int fatal_code), { Module.zef.fatalCode = fatal_code; });
EM_JS(double, zef_time_of_day, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
});

namespace zef {
namespace {

constexpr const char* kDisk = "/zef/c";

// Keyboard reach as the page last asked for it, and the shell that is running, if one is.
bool keyboard_reach = false;
std::unique_ptr<ShellState>* running_shell = nullptr;

// One power-on of the machine: the shell until it ends (a reboot starts it again at once), and
// the code its error screen showed, or 0.
int PowerOn(BrowserHost& host, double clock_start) {
  Machine machine(host);
  host.Attach(machine);
  auto shell = std::make_unique<ShellState>();
  running_shell = &shell;
  const auto rewire = [&] { shell->keyboard_reach = keyboard_reach; };
  rewire();
  machine.dos.MapDrive('C', kDisk);
  machine.dos.SetEnviron("BLASTER", "A220 I5 D1 T3");
  machine.clock.SetStart(clock_start);
  machine.clock.SetStartDay(HostLocalDay());
  const Ending ending = RunMachine(machine, shell, rewire);
  running_shell = nullptr;
  machine.audio.SetSink(nullptr);
  SetCurrentShell(nullptr);
  return ending.fatal_code.value_or(0);
}

}  // namespace
}  // namespace zef

// The page turns keyboard reach on (non-zero) or off, at any time; it holds across reboots.
extern "C" EMSCRIPTEN_KEEPALIVE void zef_keyboard_reach(int on) {
  zef::keyboard_reach = on != 0;
  if (zef::running_shell && *zef::running_shell) (*zef::running_shell)->keyboard_reach = zef::keyboard_reach;
}

int main() {
  zef_prepare_disk();
  zef::BrowserOptions options;
  options.clock_start = zef_time_of_day();
  zef::BrowserHost host(options);
  for (;;) {
    zef_shell_ended(zef::PowerOn(host, options.clock_start));
    host.WaitForRestart();
  }
}
