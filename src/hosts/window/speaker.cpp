#include "hosts/window/speaker.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace zef {

struct Speaker::Shared {
  std::unique_ptr<SpeechSink> sink;
  Tell tell;
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::string> waiting;  // the newest sentence not yet handed on
  bool ending = false;                 // the speaker is going: hand on nothing more
  bool done = false;                   // the thread has finished with the sink
};

Speaker::Speaker(std::unique_ptr<SpeechSink> sink, Tell tell, std::chrono::milliseconds let_go)
    : shared_(std::make_shared<Shared>()), let_go_(let_go) {
  shared_->sink = std::move(sink);
  shared_->tell = std::move(tell);
  // Signals are the main thread's to take: the ending ones wake its wait, and a speech server
  // gone away makes a write fail here with EPIPE instead of ending the program with SIGPIPE.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  thread_ = std::thread([shared = shared_] { Run(shared); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Speaker::~Speaker() {
  std::unique_lock lock(shared_->mutex);
  shared_->ending = true;
  shared_->changed.notify_all();
  const bool finished = shared_->changed.wait_for(lock, let_go_, [&] { return shared_->done; });
  lock.unlock();
  // A sink still busy keeps the shared state alive by itself and ends it when it returns.
  if (finished) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void Speaker::Say(std::string sentence) {
  if (sentence.empty()) return;
  const std::lock_guard lock(shared_->mutex);
  if (shared_->done) return;
  shared_->waiting = std::move(sentence);
  shared_->changed.notify_all();
}

void Speaker::Run(const std::shared_ptr<Shared>& shared) {
  std::optional<std::string> fault = shared->sink->Open();
  while (!fault) {
    std::string sentence;
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait(lock, [&] { return shared->waiting || shared->ending; });
      if (shared->ending) break;
      sentence = std::move(*shared->waiting);
      shared->waiting.reset();
    }
    fault = shared->sink->Say(sentence);
  }
  if (fault && shared->tell) shared->tell(*fault);
  shared->sink.reset();
  const std::lock_guard lock(shared->mutex);
  shared->done = true;
  shared->waiting.reset();
  shared->changed.notify_all();
}

}  // namespace zef
