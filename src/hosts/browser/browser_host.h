#pragma once
// The host in a web page: the screen drawn into the page's canvas, the page's pointer, touch and
// keys fed to the machine, sound through Web Audio. Time is the browser's; the host hands control
// back to the browser from its polls, and while nothing happens it sleeps until an input event or
// the next moment something can change. The page's side is web/page.js.
#include <cstdint>
#include <memory>

#include "machine/host.h"

namespace zef {

struct Machine;

struct BrowserOptions {
  double clock_start = 0;  // time of day at start, seconds since midnight
};

class BrowserHost : public Host {
 public:
  explicit BrowserHost(const BrowserOptions& options);
  ~BrowserHost() override;
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // Wires the machine's sound output to the page. Call once the machine is made.
  void Attach(Machine& machine);
  // Shows the page's notice that the shell has ended and waits until the person starts it again.
  void WaitForRestart();

  uint64_t Micros() override;
  void OnPoll(Poll what) override;
  void Delay(uint64_t micros) override;

 private:
  void Serve(Poll what);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zef
