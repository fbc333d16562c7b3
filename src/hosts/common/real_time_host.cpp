/*
 * Hands each host call to the shared pacing over the one backend it owns; QuietUntil only stores a
 * moment, which the next idle sleep reads.
 */
#include "hosts/common/real_time_host.h"

namespace zef {

RealTimeHost::RealTimeHost(std::unique_ptr<RealTimeBackend> backend) : backend_(std::move(backend)) {}
RealTimeHost::~RealTimeHost() = default;

uint64_t RealTimeHost::Micros() { return backend_->Now(); }
void RealTimeHost::OnPoll(Poll what) { ServePoll(*backend_, what); }
void RealTimeHost::Delay(uint64_t micros) { PacedDelay(*backend_, micros); }
void RealTimeHost::QuietUntil(uint64_t until) { backend_->quiet_until = until; }

}  // namespace zef
