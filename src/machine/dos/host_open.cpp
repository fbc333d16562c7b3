/*
 * Checks that a path lies beneath its root before a holder folder is opened, and passes word of
 * each flush it is told of to one observer shared by the whole process.
 */
#include "machine/dos/host_open.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace zef {

namespace {

std::function<void(const std::filesystem::path&)>& Observer() {
  static std::function<void(const std::filesystem::path&)> observer;
  return observer;
}

}  // namespace

std::optional<std::filesystem::path> BeneathRoot(const std::filesystem::path& root,
                                                 const std::filesystem::path& path) {
  // Works on the spelling alone, without the disk: under /d, /d/a gives "a", /d gives "." and /x
  // gives "../x", which is refused.
  std::filesystem::path relative = path.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") {
    errno = EXDEV;
    return std::nullopt;
  }
  return relative;
}

int OpenHolderBeneath(const std::filesystem::path& root, const std::filesystem::path& path) {
  if (!BeneathRoot(root, path.parent_path())) return -1;
  return OpenBeneath(root, path.parent_path(), O_RDONLY | O_DIRECTORY);
}

void TellSynced(const std::filesystem::path& what) {
  // Calling an empty std::function would throw.
  if (Observer()) Observer()(what);
}

void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer) {
  Observer() = std::move(observer);
}

}  // namespace zef
