#pragma once
// Scripted input for a test machine, paced as the headless script is: one step for every 64 reads
// of the pointer, keyboard or clock. When the steps run out the machine stops with HostQuit, so
// a routine that waits for more than the test gives it ends instead of hanging.
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "machine/errors.h"
#include "support/test_machine.h"

namespace zef::test {

class Input {
 public:
  static constexpr uint64_t kReadsPerStep = 64;

  explicit Input(TestMachine& tm) : machine_(tm.machine), host_(tm.host) {
    host_.SetFeeder([this](uint64_t) { OnRead(); });
  }
  ~Input() { host_.SetFeeder(nullptr); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  Input& Move(int x, int y) { return Step([x, y](Machine& m) { m.mouse.MoveTo(x, y); }); }
  Input& Down(int button = 0) { return Step([button](Machine& m) { m.mouse.SetButton(button, true); }); }
  Input& Up(int button = 0) { return Step([button](Machine& m) { m.mouse.SetButton(button, false); }); }
  // Move, press and release the left button: three steps.
  Input& Click(int x, int y) { return Move(x, y).Down().Up(); }
  Input& Key(uint8_t character, uint8_t scan = 0) {
    return Step([character, scan](Machine& m) { m.keyboard.Push(character, scan); });
  }
  Input& Type(std::string_view text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
    return *this;
  }
  Input& Idle(int steps = 1) {
    for (int i = 0; i < steps; ++i) Step([](Machine&) {});
    return *this;
  }
  // Anything else, in order with the other steps.
  Input& Then(std::function<void(Machine&)> step) { return Step(std::move(step)); }

  // Applies every remaining step at once (to set the scene before a routine runs).
  void ApplyAll() {
    while (!steps_.empty()) ApplyNext();
  }
  bool done() const { return steps_.empty(); }
  size_t left() const { return steps_.size(); }

 private:
  Input& Step(std::function<void(Machine&)> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  void ApplyNext() {
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step(machine_);
  }
  void OnRead() {
    if (++since_step_ < kReadsPerStep) return;
    since_step_ = 0;
    if (steps_.empty()) throw HostQuit{};
    ApplyNext();
  }

  Machine& machine_;
  HeadlessHost& host_;
  std::deque<std::function<void(Machine&)>> steps_;
  uint64_t since_step_ = kReadsPerStep - 1;  // the first step lands on the first read
};

}  // namespace zef::test
