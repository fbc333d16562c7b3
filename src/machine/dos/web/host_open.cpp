// The browser's drive: its files live in the page's own file system, which holds no links from
// anywhere else, and reach the browser's storage when the page writes them back.
#include <fcntl.h>

#include "machine/dos/host_open.h"

namespace zef {

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode) {
  if (!BeneathRoot(root, path)) return -1;
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

bool SyncDescriptor(int, const std::filesystem::path& what) {
  TellSynced(what);
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) { return SyncDescriptor(-1, folder); }

}  // namespace zef
