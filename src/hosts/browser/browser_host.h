#pragma once
// The host in a web page: the screen drawn into the page's canvas, the page's pointer, touch and
// keys fed to the machine, sound through Web Audio. Time is the browser's; the host hands control
// back to the browser from its polls, and while nothing happens it sleeps until an input event or
// the next moment something can change. The page's side is web/page.js.
#include <cstdint>

#include "hosts/common/real_time_host.h"

namespace zef {

struct Machine;

struct BrowserOptions {
  double clock_start = 0;  // time of day at start, seconds since midnight
};

class BrowserHost : public RealTimeHost {
 public:
  explicit BrowserHost(const BrowserOptions& options);
  ~BrowserHost() override;

  // Wires the machine's sound output to the page. Call once the machine is made.
  void Attach(Machine& machine);
  // Shows the page's notice that the shell has ended and waits until the person starts it again.
  void WaitForRestart();

 private:
  struct Impl;
  Impl& impl() const;
};

}  // namespace zef
