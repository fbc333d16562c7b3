#pragma once
// A folder tree recorded as it is and put back exactly, for rigs that run many inputs on one set
// of drives: what was made, changed or removed since is learnt from the kernel (inotify), and only
// the folders it happened in are laid anew, their entries in the recorded order with the recorded
// bytes, link targets, modes and times. Files, folders, symbolic links, FIFOs and sockets are
// kept; a device node only where the process may make one. Reading is no change: a time of last
// access that moved is left as it is (the machine's DOS never reads one).
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zef {

class FolderSnapshot {
 public:
  // Records the tree under `folder` (which must exist) and watches it from here on.
  explicit FolderSnapshot(std::filesystem::path folder);
  ~FolderSnapshot();
  FolderSnapshot(const FolderSnapshot&) = delete;
  FolderSnapshot& operator=(const FolderSnapshot&) = delete;

  // Puts the tree back as recorded. False when nothing had changed, so nothing was laid anew.
  bool Restore();

  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct Entry {
    std::string name;
    mode_t mode = 0;  // the type and the permissions, as lstat has them
    dev_t device = 0;
    timespec times[2] = {};  // access and modification
    std::string bytes;  // a file's contents, a link's target
    std::vector<Entry> children;  // a folder's, in the order the folder lists them
  };

  static Entry Record(const std::filesystem::path& path, std::string name);
  // Makes `entry` at `path` (its folders' entries with it) and watches the folders made.
  void Lay(const std::filesystem::path& path, const Entry& entry);
  // Puts the folder back: the entries it gained are removed, and the recorded ones touched are
  // laid again in the recorded order; the folders laid anew are added to `laid`.
  void Relay(const std::filesystem::path& path, const Entry& folder, const std::set<std::string>& touched,
             std::vector<std::string>& laid);
  // The folder's entries in the order they are made in, so that it lists them in the recorded one.
  std::vector<const Entry*> InMakingOrder(const Entry& folder) const;
  // Renames the entry `name` of the folder away and back, as if it had just been made.
  static void MoveToEnd(const std::filesystem::path& path, const std::string& name);
  // True when the folder lists just the recorded entries, in the recorded order.
  static bool ListsInOrder(const std::filesystem::path& path, const Entry& folder);
  void Watch(const std::filesystem::path& path, const Entry& folder);
  void WatchTree(const std::filesystem::path& path, const Entry& folder);  // and every folder in it
  // Forgets the watches of `path` and every folder under it: the kernel drops them as they go.
  void Unwatch(const std::filesystem::path& path);
  static void SetTimesAndMode(const std::filesystem::path& path, const Entry& entry);
  // Reads the kernel's queue until it is empty, noting for each watch the names it reports (none
  // for a change of the folder itself); false when it overflowed, so that changes went unnamed.
  bool Drain(std::map<int, std::set<std::string>>* touched);

  // How the file system orders a folder's listing: by when each entry was made (or last moved
  // in), or otherwise (by a hash of the name, say).
  enum class Order { OldestFirst, NewestFirst, Other };
  // Learnt from a folder made in `folder` and removed again, the folder's times put back.
  static Order ProbeOrder(const std::filesystem::path& folder);

  std::filesystem::path folder_;
  Order order_;
  Entry root_;
  int inotify_ = -1;
  struct Watched {
    std::filesystem::path path;
    const Entry* entry;
  };
  std::map<int, Watched> watches_;
};

}  // namespace zef
