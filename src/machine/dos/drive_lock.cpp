#include "machine/dos/drive_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "machine/dos/partial_name.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

namespace fs = std::filesystem;

// Deeper than any folder DOS can name (a path holds at most 64 characters there).
constexpr int kMaxDepth = 64;

// The whole-file locks the host lists in /proc/locks, one a line, each
// "N: FLOCK ADVISORY WRITE pid major:minor:inode start end" (a waiter has "->" after "N:"),
// the device numbers in hexadecimal.
std::vector<FolderHold> ExclusiveFileLocks() {
  std::vector<FolderHold> holds;
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string number, kind, advisory, access, pid, where;
    if (!(words >> number >> kind >> advisory >> access >> pid >> where)) continue;
    if (kind != "FLOCK" || access != "WRITE") continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3) continue;
    holds.push_back({static_cast<dev_t>(makedev(major_number, minor_number)), static_cast<ino_t>(inode),
                     std::atol(pid.c_str())});
  }
  return holds;
}

bool IsHeld(const std::vector<FolderHold>& holds, const struct stat& info) {
  return std::any_of(holds.begin(), holds.end(), [&](const FolderHold& h) {
    return h.device == info.st_dev && h.inode == info.st_ino;
  });
}

// Who holds the folder: the lock on its device and inode; where the host numbers the device
// otherwise than stat does (some file systems do), the one lock on its inode.
long HolderOf(int folder) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return 0;
  const std::vector<FolderHold> holds = HoldsOfOthers();
  for (const FolderHold& h : holds) {
    if (h.device == info.st_dev && h.inode == info.st_ino) return h.pid;
  }
  const auto same_inode = [&](const FolderHold& h) { return h.inode == info.st_ino; };
  if (std::count_if(holds.begin(), holds.end(), same_inode) != 1) return 0;
  return std::find_if(holds.begin(), holds.end(), same_inode)->pid;
}

struct Entry {
  std::string name;
  unsigned char type;  // as readdir tells it; DT_UNKNOWN where the file system does not
};

// The entries of a folder, read through its descriptor.
std::vector<Entry> EntriesOf(int folder) {
  std::vector<Entry> entries;
  const int own = ::dup(folder);
  if (own < 0) return entries;
  DIR* listing = ::fdopendir(own);
  if (!listing) {
    ::close(own);
    return entries;
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({std::string(name), entry->d_type});
  }
  ::closedir(listing);
  return entries;
}

bool IsPlainFile(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

int RemoveLeftoversIn(int folder, const std::vector<FolderHold>& holds, int depth) {
  int removed = 0;
  std::string settings, new_settings;
  for (const Entry& e : EntriesOf(folder)) {
    // Only folders and the names looked for are worth a look at the file itself: a drive may
    // hold a great many others.
    const bool maybe_folder = e.type == DT_DIR || e.type == DT_UNKNOWN;
    const bool wanted = IsPartialName(e.name) || SameIgnoringCase(e.name, "zef2.ini") ||
                        SameIgnoringCase(e.name, "zef2.tmp");
    if (maybe_folder && e.name.front() != '.' && depth < kMaxDepth) {
      const Descriptor below(::openat(folder, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct stat opened {};
      if (below.is_open() && ::fstat(below.get(), &opened) == 0 && !IsHeld(holds, opened)) {
        removed += RemoveLeftoversIn(below.get(), holds, depth + 1);
      }
    }
    if (!wanted || !(e.type == DT_REG || e.type == DT_UNKNOWN) || !IsPlainFile(folder, e.name)) continue;
    if (IsPartialName(e.name)) {
      removed += ::unlinkat(folder, e.name.c_str(), 0) == 0;
    } else if (SameIgnoringCase(e.name, "zef2.ini")) {
      settings = e.name;
    } else {
      new_settings = e.name;
    }
  }
  // The settings are replaced in one rename, so a zef2.tmp beside them is one that never got
  // there; without them, it may be all that is left, and stays.
  if (!new_settings.empty() && !settings.empty() && IsPlainFile(folder, settings) && IsPlainFile(folder, new_settings)) {
    removed += ::unlinkat(folder, new_settings.c_str(), 0) == 0;
  }
  return removed;
}

}  // namespace

std::vector<FolderHold> HoldsOfOthers() {
  std::vector<FolderHold> holds = ExclusiveFileLocks();
  const long self = ::getpid();
  std::erase_if(holds, [self](const FolderHold& h) { return h.pid == self; });
  return holds;
}

DriveLock::DriveLock(const fs::path& folder) : path_(folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.is_open()) return;
  // A lock of the open folder rather than of the process, so that it also keeps out a second
  // lock taken within the same process.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw DriveInUse{folder, HolderOf(fd.get())};
    return;  // a file system without such locks
  }
  folder_ = std::move(fd);
}

int DriveLock::RemoveLeftovers() const {
  if (!held()) return 0;
  const std::vector<FolderHold> holds = HoldsOfOthers();
  for (fs::path above = path_.parent_path(); !above.empty(); above = above.parent_path()) {
    struct stat info {};
    if (::stat(above.c_str(), &info) == 0 && IsHeld(holds, info)) return 0;
    if (above == above.root_path()) break;
  }
  return RemoveLeftoversIn(folder_.get(), holds, 0);
}

}  // namespace zef
