// The browser's drive: its files live in the page's own file system, which holds no links from
// anywhere else, and reach the browser's storage when the page writes them back.
#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/dos/host_open.h"

namespace zef {

namespace {

std::function<void(const std::filesystem::path&)>& Observer() {
  static std::function<void(const std::filesystem::path&)> observer;
  return observer;
}

}  // namespace

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode) {
  const std::filesystem::path relative = path.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") {
    errno = EXDEV;
    return -1;
  }
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

bool SyncDescriptor(int, const std::filesystem::path& what) {
  if (Observer()) Observer()(what);
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) { return SyncDescriptor(-1, folder); }

void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer) {
  Observer() = std::move(observer);
}

}  // namespace zef
