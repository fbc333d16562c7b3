// Opening files of a drive on the host: folder by folder from the drive's root, never through a
// link, and flushes that reach the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "machine/dos/host_open.h"

namespace zef {

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode) {
  const std::optional<std::filesystem::path> beneath = BeneathRoot(root, path);
  if (!beneath) return -1;
  const std::filesystem::path& relative = *beneath;
  int folder = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  if (relative == ".") {
    const int fd = ::openat(folder, ".", flags | O_CLOEXEC, mode);
    const int saved = errno;
    ::close(folder);
    errno = saved;
    return fd;
  }
  for (auto part = relative.begin(); part != relative.end();) {
    const std::filesystem::path name = *part;
    const bool last = ++part == relative.end();
    const int next = last ? ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                          : ::openat(folder, name.c_str(),
                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int saved = errno;
    ::close(folder);
    errno = saved;
    if (next < 0) return -1;
    folder = next;
  }
  return folder;
}

bool SyncDescriptor(int fd, const std::filesystem::path& what) {
  if (::fsync(fd) != 0) return false;
  TellSynced(what);
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = SyncDescriptor(fd, folder);
  ::close(fd);
  return synced;
}

}  // namespace zef
