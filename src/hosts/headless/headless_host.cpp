/*
 * Moves virtual time on, tells the listener, then runs the feeder; port reads cost time but count
 * as no input.
 */
#include "hosts/headless/headless_host.h"

namespace zef {

void HeadlessHost::OnPoll(Poll what) {
  micros_ += kMicrosPerPoll;
  if (time_listener_) time_listener_(micros_);
  if (what == Poll::PortRead) return;
  ++input_reads_;
  if (feeder_) feeder_(input_reads_);
}

void HeadlessHost::Delay(uint64_t micros) {
  micros_ += micros;
  if (time_listener_) time_listener_(micros_);
}

}  // namespace zef
