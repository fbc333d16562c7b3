// The window's sound latency: from a sound's start in the machine to its first sample leaving the
// device, after a long silence (the device resting) and soon after another sound (the device
// awake). SDL's disk driver stands in for a sound card: it plays one buffer a period into a pipe,
// read here as it comes, so a sample leaves at its buffer's arrival plus its place in the buffer.
// The time per iteration is that latency.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/window/window_host.h"
#include "machine/audio.h"
#include "machine/devices/devices.h"
#include "machine/machine.h"
#include "machine/mouse.h"

namespace zef {
namespace {

using Clock = std::chrono::steady_clock;

// What the device plays, read from its pipe: once armed, when the first sample that is not
// silence left the device.
class Listener {
 public:
  explicit Listener(std::filesystem::path pipe) : pipe_(std::move(pipe)) {
    mkfifo(pipe_.c_str(), 0600);
    fd_ = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
    thread_ = std::thread([this] { Listen(); });
  }
  ~Listener() {
    stop_ = true;
    thread_.join();
    close(fd_);
    std::filesystem::remove(pipe_);
  }
  void Arm() {
    heard_ = false;
    armed_ = true;
  }
  bool heard() const { return heard_; }
  Clock::time_point heard_at() const { return heard_at_; }

 private:
  void Listen() {
    int16_t samples[4096];
    while (!stop_) {
      const ssize_t got = read(fd_, samples, sizeof samples);
      const Clock::time_point now = Clock::now();
      if (got <= 0) {  // nothing yet, or the device closed (resting)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      if (!armed_) continue;
      for (ssize_t i = 0; i < got / 2; ++i) {
        if (samples[i] == 0) continue;
        heard_at_ = now + std::chrono::microseconds(int64_t{i / 2} * 1000000 / kAudioRate);
        armed_ = false;
        heard_ = true;
        break;
      }
    }
  }

  std::filesystem::path pipe_;  // opened anew by the device whenever it wakes
  int fd_;
  std::atomic<bool> stop_{false}, armed_{false}, heard_{false};
  Clock::time_point heard_at_;
  std::thread thread_;
};

struct Rig {
  Rig() {
    const auto pipe = std::filesystem::temp_directory_path() / ("zef-sound-bench-" + std::to_string(getpid()));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    listener = std::make_unique<Listener>(pipe);
    host = std::make_unique<WindowHost>(WindowOptions{});
    machine = std::make_unique<Machine>(*host);
    host->Attach(*machine);
  }
  // Polls as an idle shell makes them.
  void Idle(uint64_t micros) {
    for (const uint64_t until = host->Micros() + micros; host->Micros() < until;) {
      int16_t left, right, x, y;
      MouseStatus(left, right, x, y);
    }
  }
  std::unique_ptr<Listener> listener;
  std::unique_ptr<WindowHost> host;
  std::unique_ptr<Machine> machine;
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void SoundLatency(benchmark::State& state, uint64_t silence_micros) {
  Rig& rig = TheRig();
  for (auto _ : state) {
    rig.Idle(silence_micros);
    rig.listener->Arm();
    const Clock::time_point start = Clock::now();
    rig.machine->devices->speaker.Tone(440, rig.host->Micros(), 80000);
    while (!rig.listener->heard() && Clock::now() - start < std::chrono::seconds(2)) rig.Idle(1000);
    if (!rig.listener->heard()) {
      state.SkipWithError("the sound never left the device");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(rig.listener->heard_at() - start).count());
  }
}

// One sound a repetition, so that the figures are the least, the median and the mean of single sounds.
void Sounds(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK_CAPTURE(SoundLatency, AfterTwoSecondsOfSilence, 2000000)->Apply(Sounds);
BENCHMARK_CAPTURE(SoundLatency, SoonAfterASound, 300000)->Apply(Sounds);

}  // namespace
}  // namespace zef
