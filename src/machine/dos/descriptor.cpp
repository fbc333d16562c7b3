/*
 * Closes an owned descriptor once; fd_ at -1 makes repeats do nothing.
 */
#include "machine/dos/descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace zef {

void Descriptor::Close() {
  if (fd_ < 0) return;
  const int saved = errno;
  ::close(fd_);
  errno = saved;
  fd_ = -1;
}

}  // namespace zef
