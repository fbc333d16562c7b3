// Opening files of a drive on the host: folder by folder from the drive's root, never through a
// link, and flushes that reach the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "machine/dos/descriptor.h"
#include "machine/dos/host_open.h"

namespace zef {

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode) {
  const std::optional<std::filesystem::path> beneath = BeneathRoot(root, path);
  if (!beneath) return -1;
  const std::filesystem::path& relative = *beneath;
  Descriptor folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.is_open()) return -1;
  if (relative == ".") return ::openat(folder.get(), ".", flags | O_CLOEXEC, mode);
  for (auto part = relative.begin(); part != relative.end();) {
    const std::filesystem::path name = *part;
    const bool last = ++part == relative.end();
    folder.Reset(last ? ::openat(folder.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                      : ::openat(folder.get(), name.c_str(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.is_open()) return -1;
  }
  return folder.Release();
}

bool SyncDescriptor(int fd, const std::filesystem::path& what) {
  if (::fsync(fd) != 0) return false;
  TellSynced(what);
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.is_open() && SyncDescriptor(fd.get(), folder);
}

}  // namespace zef
