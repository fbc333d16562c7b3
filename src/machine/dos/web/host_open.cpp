// The browser's drive: its files live in the page's own file system, which holds no links from
// anywhere else, and reach the browser's storage when the page writes them back.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "machine/dos/host_open.h"

namespace zef {

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode) {
  if (!BeneathRoot(root, path)) return -1;
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

void UseKernelWalk(bool) {}

int RenameBetween(int from_folder, const std::string& from, int to_folder, const std::string& to,
                  bool replace) {
  // One program alone uses the page's file system: nothing takes the name between the two.
  if (!replace && ::faccessat(to_folder, to.c_str(), F_OK, 0) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(from_folder, from.c_str(), to_folder, to.c_str());
}

bool SyncDescriptor(int, const std::filesystem::path& what) {
  TellSynced(what);
  return true;
}

}  // namespace zef
