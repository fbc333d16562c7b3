#pragma once
// The inside of path resolution, shared by the files, the directories and the listings.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/descriptor.h"
#include "machine/dos/dos.h"

namespace zef {

struct Dos::Resolved {
  char drive = 'C';
  std::string dos;  // from the root, upper case: "\ZEF\ZEF2.INI"; "" for the root
  // The entry the path names, its folders free of links: what is deleted or renamed.
  std::filesystem::path host;
  // What the entry stands for, free of links: itself, or the end of the link it is.
  std::filesystem::path target;
  bool exists = false;
  bool directory = false;
  bool root = false;
  bool read_only = false;  // the target lacks its owner's write bit
  bool occupied = false;   // the host holds something there that is no file of a drive
  uintmax_t size = 0;      // of an existing file
  std::filesystem::file_time_type modified{};
};

struct HostEntry {
  std::string name;
  std::filesystem::path target;  // a link's end inside the drive, free of links; empty for no link
  bool directory = false;
  bool regular = false;       // a plain file; neither this nor directory: a FIFO, socket, device
  bool read_only = false;
  bool leaves_drive = false;  // a link whose end lies outside the drive's folder, or nowhere
  bool exists = true;         // false when it went away while it was looked at
  uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
};

// A folder of a drive (free of links, `root` or below it), opened as OpenBeneath opens it, to
// read and to act in; DOS errors when it cannot be: a link in the way is
// err::kPathFileAccessError.
Descriptor OpenDriveFolder(const std::filesystem::path& root, const std::filesystem::path& folder);
// The drive's root folder itself, opened the same way.
Descriptor OpenDriveRoot(const std::filesystem::path& root);
// The same for the folder that holds `path`, to act on the entry by its name (the root has
// none: err::kPathFileAccessError).
Descriptor OpenDriveHolder(const std::filesystem::path& root, const std::filesystem::path& path);
// The DOS error of an open beneath a drive's root that failed; `existed`: the file was there.
[[noreturn]] void ThrowOpenError(int host_errno, bool existed);

// Each name in an opened host folder but "." and "..", in the folder's own order; failures to
// read it are DOS errors.
void ReadHostNames(int folder, const std::function<void(std::string_view)>& each);
// The names in an opened host folder, sorted by bytes; failures to read it are DOS errors.
std::vector<std::string> HostNames(int folder);
// What one of them is: `folder` is the opened folder, `folder_path` where it lies.
HostEntry Inspect(int folder, const std::string& folder_path, std::string name,
                  const std::filesystem::path& root);

// A code page 437 name that DOS could hold: none of the characters DOS refuses in a name, no
// leading or trailing dot, and no device name.
bool IsDosName(std::string_view name);

}  // namespace zef
