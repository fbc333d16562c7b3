#pragma once
// One shell at a time on a drive's folder: two would break each other's files written aside.
// The lock lies on the folder itself, so nothing is written into the drive and no file put
// there (a link, a folder, a read-only file) can stand in for it; the host lets go of it when
// the process ends, however it ends, so a killed shell never keeps the next one out.
#include <sys/types.h>

#include <filesystem>
#include <vector>

#include "machine/dos/descriptor.h"

namespace zef {

// Another process holds the drive; `pid` is 0 when the host cannot tell which.
struct DriveInUse {
  std::filesystem::path folder;
  long pid = 0;
};

// A folder some process holds locked, as the host lists it.
struct FolderHold {
  dev_t device = 0;
  ino_t inode = 0;
  long pid = 0;
};

// Every whole-file lock of the host that a process other than this one holds; empty where the
// host does not tell (no /proc).
std::vector<FolderHold> HoldsOfOthers();

class DriveLock {
 public:
  // Throws DriveInUse. A folder the host cannot lock for another reason (it cannot be opened, a
  // file system without such locks) goes unlocked.
  explicit DriveLock(const std::filesystem::path& folder);

  bool held() const { return folder_.is_open(); }

  // With the lock held: takes away what a killed shell left in the drive, the hidden files it
  // was writing (partials) and a settings file it was writing beside the settings (zef2.tmp
  // beside zef2.ini). Folders below that another shell holds are left to it, and nothing is
  // done when a folder above the drive is held: that shell may be writing here. Links are
  // never followed, and hidden folders (which DOS cannot reach) never entered. Answers how
  // many files it removed.
  int RemoveLeftovers() const;

 private:
  std::filesystem::path path_;
  Descriptor folder_;
};

}  // namespace zef
