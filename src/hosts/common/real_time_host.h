#pragma once
// A host with a real clock, as the window and the page are: its calls are the shared pacing's
// (host_pacing.h) over the host's own backend.
#include <cstdint>
#include <memory>

#include "hosts/common/host_pacing.h"
#include "machine/host.h"

namespace zef {

class RealTimeHost : public Host {
 public:
  ~RealTimeHost() override;
  RealTimeHost(const RealTimeHost&) = delete;
  RealTimeHost& operator=(const RealTimeHost&) = delete;

  uint64_t Micros() final;
  void OnPoll(Poll what) final;
  void Delay(uint64_t micros) final;
  void QuietUntil(uint64_t until) final;

 protected:
  explicit RealTimeHost(std::unique_ptr<RealTimeBackend> backend);
  RealTimeBackend& backend() const { return *backend_; }

 private:
  std::unique_ptr<RealTimeBackend> backend_;
};

}  // namespace zef
