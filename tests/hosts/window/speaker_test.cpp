// The speaker hands its sentences on from a thread of its own: the newest waiting one replaces an
// older one, a sink that fails is told once and then left alone, and a sink that hangs never holds
// up the end.
#include "hosts/window/speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zef {
namespace {

using namespace std::chrono_literals;

// What a sink was given, and a gate that holds it inside Say until the test opens it.
struct Heard {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> sentences;
  bool in_say = false;
  bool gate_open = true;
  std::vector<std::string> faults;

  // Waits (five seconds at most) until `done` holds.
  template <class Done>
  bool Until(Done done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return done(); });
  }
  void SetGate(bool open) {
    const std::lock_guard lock(mutex);
    gate_open = open;
    changed.notify_all();
  }
  std::vector<std::string> Sentences() {
    const std::lock_guard lock(mutex);
    return sentences;
  }
};

class FakeSink final : public SpeechSink {
 public:
  FakeSink(std::shared_ptr<Heard> heard, std::optional<std::string> open_fault, size_t fail_from)
      : heard_(std::move(heard)), open_fault_(std::move(open_fault)), fail_from_(fail_from) {}

  std::optional<std::string> Open() override { return open_fault_; }

  std::optional<std::string> Say(const std::string& sentence) override {
    std::unique_lock lock(heard_->mutex);
    heard_->sentences.push_back(sentence);
    heard_->in_say = true;
    heard_->changed.notify_all();
    heard_->changed.wait(lock, [&] { return heard_->gate_open; });
    heard_->in_say = false;
    heard_->changed.notify_all();
    if (heard_->sentences.size() >= fail_from_) return "the voice went away";
    return std::nullopt;
  }

 private:
  std::shared_ptr<Heard> heard_;
  std::optional<std::string> open_fault_;
  size_t fail_from_;
};

std::unique_ptr<Speaker> MakeSpeaker(const std::shared_ptr<Heard>& heard, std::optional<std::string> open_fault = {},
                                     size_t fail_from = SIZE_MAX, std::chrono::milliseconds let_go = 2s) {
  return std::make_unique<Speaker>(
      std::make_unique<FakeSink>(heard, std::move(open_fault), fail_from),
      [heard](const std::string& fault) {
        const std::lock_guard lock(heard->mutex);
        heard->faults.push_back(fault);
        heard->changed.notify_all();
      },
      let_go);
}

TEST(Speaker, HandsOnEachSentenceInTurnWhenTheVoiceKeepsUp) {
  auto heard = std::make_shared<Heard>();
  auto speaker = MakeSpeaker(heard);
  for (const char* sentence : {"File menu", "Run...", "Run dialog"}) {
    const size_t before = heard->Sentences().size();
    speaker->Say(sentence);
    ASSERT_TRUE(heard->Until([&] { return heard->sentences.size() == before + 1 && !heard->in_say; })) << sentence;
  }
  speaker->Say("");  // nothing to say
  speaker.reset();
  EXPECT_EQ(heard->sentences, (std::vector<std::string>{"File menu", "Run...", "Run dialog"}));
  EXPECT_TRUE(heard->faults.empty());
}

// While the voice is busy with one sentence, only the newest of those that come after it waits.
TEST(Speaker, TheNewestSentenceReplacesTheOnesStillWaiting) {
  auto heard = std::make_shared<Heard>();
  heard->SetGate(false);
  auto speaker = MakeSpeaker(heard);
  speaker->Say("File menu");
  ASSERT_TRUE(heard->Until([&] { return heard->in_say; }));
  for (const char* sentence : {"New...", "Open...", "Run..."}) speaker->Say(sentence);
  heard->SetGate(true);
  ASSERT_TRUE(heard->Until([&] { return heard->sentences.size() == 2 && !heard->in_say; }));
  speaker.reset();
  EXPECT_EQ(heard->sentences, (std::vector<std::string>{"File menu", "Run..."}));
}

// A sink that cannot open, or fails on its second sentence: one fault told, nothing handed on after.
TEST(Speaker, AFailingSinkIsToldOnceAndThenLeftAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> open_fault;
    size_t fail_from;
    std::vector<std::string> said;
    std::string fault;
  };
  const Case cases[] = {
      {"cannot open", std::string("no speech server: refused"), SIZE_MAX, {}, "no speech server: refused"},
      {"fails later", std::nullopt, 2, {"one", "two"}, "the voice went away"},
  };
  for (const Case& c : cases) {
    auto heard = std::make_shared<Heard>();
    auto speaker = MakeSpeaker(heard, c.open_fault, c.fail_from);
    if (!c.open_fault) {
      speaker->Say("one");
      ASSERT_TRUE(heard->Until([&] { return heard->sentences.size() == 1 && !heard->in_say; })) << c.name;
      speaker->Say("two");
    }
    ASSERT_TRUE(heard->Until([&] { return !heard->faults.empty(); })) << c.name;
    speaker->Say("three");
    speaker.reset();
    EXPECT_EQ(heard->sentences, c.said) << c.name;
    EXPECT_EQ(heard->faults, std::vector<std::string>{c.fault}) << c.name;
  }
}

// A server that stopped answering holds its sentence for ever: the end lets it go after the
// wait it was given, and the thread finishes alone once the sink returns.
TEST(Speaker, AHangingSinkDoesNotHoldUpTheEnd) {
  auto heard = std::make_shared<Heard>();
  heard->SetGate(false);
  auto speaker = MakeSpeaker(heard, std::nullopt, SIZE_MAX, 20ms);
  speaker->Say("File menu");
  ASSERT_TRUE(heard->Until([&] { return heard->in_say; }));
  speaker.reset();  // returns although the sink is still inside Say
  EXPECT_TRUE(heard->Until([&] { return heard->in_say; }));
  heard->SetGate(true);
  // The sink and the speaker's state go with the thread: nothing but this test holds `heard` then.
  for (int i = 0; i < 5000 && heard.use_count() > 1; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(heard.use_count(), 1);
  EXPECT_EQ(heard->Sentences(), std::vector<std::string>{"File menu"});
}

}  // namespace
}  // namespace zef
