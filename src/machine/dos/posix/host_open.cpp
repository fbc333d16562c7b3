// Opening files of a drive on the host: folder by folder from the drive's root, never through a
// link, and flushes that reach the disk.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "machine/dos/descriptor.h"
#include "machine/dos/host_open.h"

namespace zef {

namespace {

// False once the kernel has said it lacks openat2 (or a filter refuses it): the walk below does
// the same, a call per folder.
std::atomic<bool> kernel_resolves_beneath{true};
constexpr int kAttempts = 8;

// The kernel's own walk beneath `folder`, refusing every link and every way out; -1 with errno
// ENOSYS when the kernel cannot.
int OpenWithKernel(int folder, const std::filesystem::path& relative, int flags, unsigned mode) {
  if (!kernel_resolves_beneath.load(std::memory_order_relaxed)) {
    errno = ENOSYS;
    return -1;
  }
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0;; ++attempt) {
    const long fd = ::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // EAGAIN: a rename raced the walk, which the kernel would not vouch for; a few more tries.
    if (errno == EINTR || (errno == EAGAIN && attempt < kAttempts)) continue;
    if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
      kernel_resolves_beneath.store(false, std::memory_order_relaxed);
      errno = ENOSYS;
    }
    return -1;
  }
}

// The same walk a call per name: every folder on the way opened without following a link.
int OpenStepByStep(Descriptor folder, const std::filesystem::path& relative, int flags,
                   unsigned mode) {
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

}  // namespace

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode) {
  const std::optional<std::filesystem::path> beneath = BeneathRoot(root, path);
  if (!beneath) return -1;
  const std::filesystem::path& relative = *beneath;
  Descriptor folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.is_open()) return -1;
  if (relative == ".") return ::openat(folder.get(), ".", flags | O_CLOEXEC, mode);
  const int fd = OpenWithKernel(folder.get(), relative, flags, mode);
  if (fd >= 0 || errno != ENOSYS) return fd;
  return OpenStepByStep(std::move(folder), relative, flags, mode);
}

void UseKernelWalk(bool use) { kernel_resolves_beneath.store(use, std::memory_order_relaxed); }

int RenameBetween(int from_folder, const std::string& from, int to_folder, const std::string& to,
                  bool replace) {
  if (replace) return ::renameat(from_folder, from.c_str(), to_folder, to.c_str());
  if (::renameat2(from_folder, from.c_str(), to_folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  // A file system without the flag: the check and the rename are two steps there.
  if (::faccessat(to_folder, to.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(from_folder, from.c_str(), to_folder, to.c_str());
}

bool SyncDescriptor(int fd, const std::filesystem::path& what) {
  if (::fsync(fd) != 0) return false;
  TellSynced(what);
  return true;
}

}  // namespace zef
