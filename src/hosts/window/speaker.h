#pragma once
// Speaking what the person faces without the shell ever waiting for the voice. Sentences go to a
// thread of the speaker's own, which hands them on one at a time to a sink (the speech server).
// A sentence that comes while the one before is still being handed on waits; a newer one takes
// its place, since each tells what is in front now and the older one no longer holds.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zef {

// Where the sentences are spoken. Its calls come from the speaker's thread alone, one at a time,
// and may take their time; it is destroyed on that thread too.
class SpeechSink {
 public:
  virtual ~SpeechSink() = default;
  // Reaches the voice; what went wrong when it cannot, as a line the person can act on.
  virtual std::optional<std::string> Open() = 0;
  // Speaks the sentence, cutting off the one before; what went wrong when the voice is gone.
  virtual std::optional<std::string> Say(const std::string& sentence) = 0;
};

class Speaker {
 public:
  // Told once, from the speaker's thread, when the sink cannot be opened or fails later; the
  // speaker then hands on nothing more.
  using Tell = std::function<void(const std::string& fault)>;

  // `let_go`: how long the end waits for a sink that is still busy (a server that stopped
  // answering) before it leaves the thread to finish alone.
  Speaker(std::unique_ptr<SpeechSink> sink, Tell tell,
          std::chrono::milliseconds let_go = std::chrono::milliseconds(2000));
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Never waits for the voice. An empty sentence says nothing.
  void Say(std::string sentence);

 private:
  struct Shared;
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::chrono::milliseconds let_go_;
};

}  // namespace zef
