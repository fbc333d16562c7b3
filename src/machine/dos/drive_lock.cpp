#include "machine/dos/drive_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zef {

namespace {

constexpr const char* kLockName = ".zef-lock";

// A lock of the open file itself rather than of the process, so that it also keeps out a
// second lock taken within the same process.
bool TakeLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

long HolderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

DriveLock::DriveLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kLockName;
  Descriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.is_open()) return;
  if (!TakeLock(fd.get())) {
    const bool held = errno == EAGAIN || errno == EACCES;
    if (held) throw DriveInUse{folder, HolderOf(fd.get())};
    return;  // a file system without such locks
  }
  lock_file_ = std::move(fd);
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(lock_file_.get(), 0) != 0 ||
      ::pwrite(lock_file_.get(), pid.data(), pid.size(), 0) < 0) {
    // The lock holds without its note; a second shell is only told less.
  }
}

}  // namespace zef
