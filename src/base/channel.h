#pragma once
// A file channel of the shell's: opened when it is made, closed when it goes out of scope, so that
// no failure on the way leaves a channel open behind it.
#include <string_view>
#include <utility>

#include "machine/dos/file.h"

namespace zef {

class Channel {
 public:
  // Opens `name` on the lowest free channel.
  Channel(std::string_view name, FileMode mode);
  // Opens `name` on the channel numbered `number`.
  Channel(std::string_view name, FileMode mode, int number);
  ~Channel();
  Channel(Channel&& other) noexcept : number_(std::exchange(other.number_, 0)) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // The channel's number, for the item reader and the DOS calls.
  operator int() const { return number_; }
  DosFile& file() const;
  // Closes it now, with the flush's failure reported; the end of scope then does nothing.
  void Close();

 private:
  int number_;
};

}  // namespace zef
