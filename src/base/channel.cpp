#include "base/channel.h"

#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

Channel::Channel(std::string_view name, FileMode mode) : Channel(name, mode, M().dos.FreeFile()) {}

Channel::Channel(std::string_view name, FileMode mode, int number) : number_(number) {
  M().dos.Open(name, mode, number_);
}

Channel::~Channel() {
  if (number_ == 0) return;
  // A failure that unwinds through here is the one to report, not a flush that fails after it.
  try {
    M().dos.Close(number_);
  } catch (const DosError&) {
  }
}

DosFile& Channel::file() const { return M().dos.File(number_); }

void Channel::Close() {
  const int number = number_;
  number_ = 0;
  M().dos.Close(number);
}

}  // namespace zef
