#pragma once
// One shell at a time on a drive's folder: two would break each other's temporary files. The
// lock lies on a hidden file in the folder, and the host lets go of it when the process ends,
// however it ends, so a killed shell never keeps the next one out.
#include <filesystem>

#include "machine/dos/descriptor.h"

namespace zef {

// Another process holds the drive; `pid` is 0 when it could not be told.
struct DriveInUse {
  std::filesystem::path folder;
  long pid = 0;
};

class DriveLock {
 public:
  // Throws DriveInUse. A folder where no lock file can be made (a read-only disk) goes unlocked.
  explicit DriveLock(const std::filesystem::path& folder);

 private:
  Descriptor lock_file_;
};

}  // namespace zef
