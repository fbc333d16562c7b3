/*
 * Queues key presses from the host and hands them to the shell one at a time, polling the host
 * first so that fresh input counts.
 */
#include "machine/keyboard.h"

#include "machine/host.h"

namespace zef {

std::string Keyboard::Inkey() {
  host_->OnPoll(Poll::Keyboard);
  if (keys_.empty()) return {};
  const Key k = keys_.front();
  keys_.pop_front();
  if (k.character != 0) return std::string(1, static_cast<char>(k.character));
  return std::string{'\0', static_cast<char>(k.scan)};
}

void Keyboard::Push(uint8_t character, uint8_t scan) {
  if (keys_.size() < kCapacity) keys_.push_back(Key{character, scan});
}

}  // namespace zef
