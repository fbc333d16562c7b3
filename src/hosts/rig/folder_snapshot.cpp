/*
 * Records a folder tree in memory and later undoes what happened to it. The constructor probes how
 * the file system orders listings, records the tree and watches its folders through inotify.
 * Restore drains the event queue, finds the folders behind the watch numbers in watches_ and has
 * Relay put them back, with Lay making entries afresh. The watches hold pointers into root_, so
 * the recorded tree must not be altered or moved after construction. Check and Fail turn errno
 * into a filesystem_error.
 */
#include "hosts/rig/folder_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace zef {

namespace fs = std::filesystem;

namespace {

// IN_ACCESS and IN_OPEN are left out, so opening or reading a file queues nothing. IN_ATTRIB
// brings in changes of mode and times.
constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                              IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

// Reads errno, so no call that may change it can come between the failure and this one.
[[noreturn]] void Fail(const char* what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

void Check(int result, const char* what, const fs::path& path) {
  if (result < 0) Fail(what, path);
}

// Removes whatever is at `path`, folders with all in them, read-only ones too.
void RemoveTree(const fs::path& path) {
  // lstat looks at a link itself, so a link to a folder is unlinked and its target stays
  // untouched.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    // A missing path counts as removed: a name reported by the kernel may have been made and
    // deleted again before Restore runs.
    if (errno == ENOENT) return;
    Fail("lstat", path);
  }
  if (S_ISDIR(info.st_mode)) {
    // Listing a folder and deleting from it need the owner's read, write and search rights.
    if ((info.st_mode & S_IRWXU) != S_IRWXU) Check(::chmod(path.c_str(), S_IRWXU), "chmod", path);
    // The names are gathered first, so that nothing is deleted from a listing still being read.
    std::vector<fs::path> inside;
    for (const auto& entry : fs::directory_iterator(path)) inside.push_back(entry.path());
    for (const fs::path& each : inside) RemoveTree(each);
    Check(::rmdir(path.c_str()), "rmdir", path);
  } else {
    Check(::unlink(path.c_str()), "unlink", path);
  }
}

// True when the path `path` is `folder` or lies under it.
bool Within(const std::string& path, const std::string& folder) {
  // The character after the prefix decides: "/d/ab" starts with "/d/a" but has 'b' at index 4, so
  // it lies outside, while "/d/a/b" has '/' there and lies within.
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Binding is what makes the socket's file; the file stays when the descriptor is closed.
void MakeSocket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // A name as long as sun_path is refused too, which leaves room for the closing zero from the
  // zeroed address.
  if (name.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    Fail("bind", path);
  }
  name.copy(address.sun_path, name.size());
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  Check(sock, "socket", path);
  const int bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // close may overwrite the errno that bind left for Check.
  const int saved = errno;
  ::close(sock);
  errno = saved;
  Check(bound, "bind", path);
}

}  // namespace

// The members are initialised in the order the class declares them: the probe folder is gone and
// the folder's times are put back before Record reads them, and the watches start after both.
FolderSnapshot::FolderSnapshot(fs::path folder)
    : folder_(std::move(folder)), order_(ProbeOrder(folder_)), root_(Record(folder_, "")) {
  if (!S_ISDIR(root_.mode)) {
    errno = ENOTDIR;
    Fail("FolderSnapshot", folder_);
  }
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  Check(inotify_, "inotify_init1", folder_);
  WatchTree(folder_, root_);
}

FolderSnapshot::~FolderSnapshot() {
  if (inotify_ >= 0) ::close(inotify_);
}

FolderSnapshot::Entry FolderSnapshot::Record(const fs::path& path, std::string name) {
  struct stat info {};
  // Taken before the contents are read, so the recorded access time is the one from before this
  // reading.
  Check(::lstat(path.c_str(), &info), "lstat", path);
  Entry entry;
  entry.name = std::move(name);
  entry.mode = info.st_mode;
  entry.device = info.st_rdev;
  entry.times[0] = info.st_atim;
  entry.times[1] = info.st_mtim;
  if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The test is on the input stream because an empty file sets the fail bit of `bytes`, which
    // would look like an error.
    if (!in) Fail("read", path);
    entry.bytes = bytes.str();
  } else if (S_ISLNK(info.st_mode)) {
    entry.bytes = fs::read_symlink(path).string();
  } else if (S_ISDIR(info.st_mode)) {
    for (const auto& inside : fs::directory_iterator(path))
      entry.children.push_back(Record(inside.path(), inside.path().filename().string()));
  }
  return entry;
}

void FolderSnapshot::Watch(const fs::path& path, const Entry& folder) {
  // The two extra flags make the call fail unless the path is itself a folder, not a link to one.
  const int wd = ::inotify_add_watch(inotify_, path.c_str(), kChanges | IN_ONLYDIR | IN_DONT_FOLLOW);
  Check(wd, "inotify_add_watch", path);
  watches_[wd] = {path, &folder};
}

void FolderSnapshot::WatchTree(const fs::path& path, const Entry& folder) {
  Watch(path, folder);
  for (const Entry& child : folder.children)
    if (S_ISDIR(child.mode)) WatchTree(path / child.name, child);
}

// Clears the map alone. A later event with a forgotten number finds no folder in Restore and is
// passed over.
void FolderSnapshot::Unwatch(const fs::path& path) {
  const std::string& whole = path.native();
  std::erase_if(watches_, [&](const auto& watch) { return Within(watch.second.path.native(), whole); });
}

void FolderSnapshot::SetTimesAndMode(const fs::path& path, const Entry& entry) {
  // chmod would follow a link and change its target, so links get their times alone.
  if (!S_ISLNK(entry.mode)) Check(::chmod(path.c_str(), entry.mode & 07777), "chmod", path);
  Check(::utimensat(AT_FDCWD, path.c_str(), entry.times, AT_SYMLINK_NOFOLLOW), "utimensat", path);
}

// Expects nothing at `path`. Contents come first and times and mode last, since writing a file or
// filling a folder moves its modification time and the recorded mode may forbid writing.
void FolderSnapshot::Lay(const fs::path& path, const Entry& entry) {
  const mode_t type = entry.mode & S_IFMT;
  if (type == S_IFREG) {
    // O_EXCL makes a leftover entry an error instead of writing into it; the recorded permissions
    // follow at the end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    Check(fd, "open", path);
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; an interrupted call
    // is repeated.
    while (done < entry.bytes.size()) {
      const ssize_t wrote = ::write(fd, entry.bytes.data() + done, entry.bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        ::close(fd);
        Fail("write", path);
      }
      done += static_cast<size_t>(wrote);
    }
    Check(::close(fd), "close", path);
  } else if (type == S_IFDIR) {
    // Full owner rights for now, so that a folder recorded as read-only can still be filled.
    Check(::mkdir(path.c_str(), S_IRWXU), "mkdir", path);
    for (const Entry* child : InMakingOrder(entry)) Lay(path / child->name, *child);
    // Watched once filled, so making the children queues no events for this folder. The change of
    // times and mode below does, and Restore drains it.
    Watch(path, entry);
  } else if (type == S_IFLNK) {
    Check(::symlink(entry.bytes.c_str(), path.c_str()), "symlink", path);
  } else if (type == S_IFIFO) {
    Check(::mkfifo(path.c_str(), S_IRUSR | S_IWUSR), "mkfifo", path);
  } else if (type == S_IFSOCK) {
    MakeSocket(path);
  } else {
    Check(::mknod(path.c_str(), entry.mode, entry.device), "mknod", path);
  }
  SetTimesAndMode(path, entry);
}

void FolderSnapshot::Relay(const fs::path& path, const Entry& folder, const std::set<std::string>& touched,
                           std::vector<std::string>& laid) {
  struct stat info {};
  // The folder may be locked now, by its recorded mode or a later change; SetTimesAndMode sets the
  // recorded mode again at the end.
  if (::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IRWXU) != S_IRWXU)
    Check(::chmod(path.c_str(), S_IRWXU), "chmod", path);
  const auto recorded = [&](const std::string& name) {
    return std::any_of(folder.children.begin(), folder.children.end(),
                       [&](const Entry& child) { return child.name == name; });
  };
  // The names it gained go: removing them leaves the others where they are in the listing.
  for (const std::string& name : touched) {
    if (recorded(name)) continue;
    Unwatch(path / name);
    RemoveTree(path / name);
  }
  // Where the file system lists entries in the order they were made (or last moved in), from
  // the one touched first in that order on, each recorded entry is laid again or moved away and
  // back, in that order: an untouched folder keeps all in it.
  const std::vector<const Entry*> order = InMakingOrder(folder);
  // With OldestFirst, a listing a b c d and b touched, a stays, b is laid anew, and c and d are
  // moved behind it, which gives a b c d again.
  const auto first = std::find_if(order.begin(), order.end(),
                                  [&](const Entry* child) { return touched.count(child->name) != 0; });
  // Just gained names or a change of the folder itself: the recorded entries are in place, and the
  // times and mode remain to be set.
  if (first == order.end()) {
    SetTimesAndMode(path, folder);
    return;
  }
  for (auto child = first; child != order.end(); ++child) {
    const fs::path at = path / (*child)->name;
    if (touched.count((*child)->name) != 0) {
      Unwatch(at);
      RemoveTree(at);
      Lay(at, **child);
      // Lets Restore skip the touched folders inside, which Lay has just made whole.
      if (S_ISDIR((*child)->mode)) laid.push_back(at.native());
    } else if (order_ != Order::Other) {
      MoveToEnd(path, (*child)->name);
    }
  }
  // Else (or should the file system have listed them otherwise after all) the folder is emptied
  // and every entry laid again.
  if (!ListsInOrder(path, folder)) {
    std::vector<fs::path> inside;
    for (const auto& entry : fs::directory_iterator(path)) inside.push_back(entry.path());
    for (const fs::path& each : inside) {
      Unwatch(each);
      RemoveTree(each);
    }
    for (const Entry* child : order) Lay(path / child->name, *child);
    laid.push_back(path.native());
  }
  // Last, because the removing, laying and renaming above moved the folder's modification time.
  SetTimesAndMode(path, folder);
}

// Makes folders a, b and c in turn and lists them: "abc" means oldest first, "cba" newest first,
// and another order means Other.
FolderSnapshot::Order FolderSnapshot::ProbeOrder(const fs::path& folder) {
  struct stat info {};
  // Read before the probe is made, since making and removing it changes the folder's modification
  // time.
  Check(::lstat(folder.c_str(), &info), "lstat", folder);
  std::string probe = (folder / ".zef-snapshot-probe-XXXXXX").native();
  if (::mkdtemp(probe.data()) == nullptr) Fail("mkdtemp", folder);
  const fs::path made = probe;
  Order order = Order::Other;
  try {
    for (const char* name : {"a", "b", "c"}) Check(::mkdir((made / name).c_str(), S_IRWXU), "mkdir", made);
    std::string listed;
    for (const auto& entry : fs::directory_iterator(made)) listed += entry.path().filename().native();
    order = listed == "abc" ? Order::OldestFirst : listed == "cba" ? Order::NewestFirst : Order::Other;
  } catch (...) {
    RemoveTree(made);
    throw;
  }
  RemoveTree(made);
  const timespec times[2] = {info.st_atim, info.st_mtim};
  Check(::utimensat(AT_FDCWD, folder.c_str(), times, AT_SYMLINK_NOFOLLOW), "utimensat", folder);
  return order;
}

// For NewestFirst a listing c b a has to be made as a, b, c, hence the reversal. The pointers lead
// into `folder`, which must outlive them.
std::vector<const FolderSnapshot::Entry*> FolderSnapshot::InMakingOrder(const Entry& folder) const {
  std::vector<const Entry*> order;
  for (const Entry& child : folder.children) order.push_back(&child);
  if (order_ == Order::NewestFirst) std::reverse(order.begin(), order.end());
  return order;
}

void FolderSnapshot::MoveToEnd(const fs::path& path, const std::string& name) {
  const fs::path from = path / name;
  fs::path aside = path / ".zef-snapshot-aside";
  // RENAME_NOREPLACE keeps an existing entry of the aside name from being overwritten; the name
  // grows by "_" until it is free.
  while (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EEXIST) Fail("renameat2", from);
    aside += "_";
  }
  Check(::rename(aside.c_str(), from.c_str()), "rename", from);
}

bool FolderSnapshot::ListsInOrder(const fs::path& path, const Entry& folder) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) Fail("opendir", path);
  auto child = folder.children.begin();
  bool same = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // A gained name, a missing one or a swapped pair shows up here as the first mismatch.
    if (child == folder.children.end() || child->name != name) {
      same = false;
      break;
    }
    ++child;
  }
  ::closedir(dir);
  // Entries missing from the end of the listing leave `child` short of the end.
  return same && child == folder.children.end();
}

bool FolderSnapshot::Drain(std::map<int, std::set<std::string>>* touched) {
  bool whole = true;
  // Aligned so that the events can be read in place through a cast pointer.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The descriptor does not block, so EAGAIN means that the queue is empty.
    if (got < 0 && errno == EAGAIN) return whole;
    Check(static_cast<int>(got), "read", folder_);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // IN_IGNORED just tells that a watch has ended, so it is not counted as a change.
      if ((event->mask & IN_Q_OVERFLOW) != 0) whole = false;
      else if ((event->mask & IN_IGNORED) == 0 && touched != nullptr) {
        // Indexing makes the set even if no name follows, so a change of the folder itself still
        // reaches Restore.
        std::set<std::string>& names = (*touched)[event->wd];
        if (event->len > 0) names.insert(event->name);
      }
      // Events vary in length: `len` counts the name with its padding and is 0 without a name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

bool FolderSnapshot::Restore() {
  std::map<int, std::set<std::string>> touched;
  const bool named = Drain(&touched);
  struct stat info {};
  const bool root_there = ::lstat(folder_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (touched.empty() && named && root_there) return false;

  // The folders to put back, outer ones first; one inside a folder laid anew was laid with it.
  struct Touched {
    fs::path path;
    const Entry* entry;
    std::set<std::string> names;
  };
  std::vector<Touched> folders;
  // Without a full report every recorded entry of the root counts as touched. Names the root
  // gained are not in the set, but they make ListsInOrder fail, and Relay then empties the folder.
  if (!named || !root_there) {
    std::set<std::string> every;
    for (const Entry& child : root_.children) every.insert(child.name);
    folders.push_back({folder_, &root_, every});
  } else {
    for (auto& [wd, names] : touched) {
      const auto found = watches_.find(wd);
      if (found != watches_.end()) folders.push_back({found->second.path, found->second.entry, std::move(names)});
    }
    // Sorted by number of path components: "/d" has two and "/d/a" three, so an outer folder is in
    // `laid` before its inner ones are looked at.
    std::sort(folders.begin(), folders.end(), [](const Touched& a, const Touched& b) {
      return std::distance(a.path.begin(), a.path.end()) < std::distance(b.path.begin(), b.path.end());
    });
  }
  if (!root_there) {
    // Something other than a folder may have taken the path. The old watches belong to the lost
    // tree, so the map starts again with the new root.
    RemoveTree(folder_);
    watches_.clear();
    Check(::mkdir(folder_.c_str(), S_IRWXU), "mkdir", folder_);
    Watch(folder_, root_);
  }
  // The folders laid anew, with all in them.
  std::vector<std::string> laid;
  for (const Touched& folder : folders) {
    const std::string& name = folder.path.native();
    if (std::any_of(laid.begin(), laid.end(), [&](const std::string& outer) { return Within(name, outer); }))
      continue;
    // A folder whose watch outlived it (removed or moved away) went with a change of its parent's.
    struct stat there {};
    if (::lstat(name.c_str(), &there) != 0 || !S_ISDIR(there.st_mode)) continue;
    Relay(folder.path, *folder.entry, folder.names, laid);
  }
  // What laying made the kernel report is no change of the tree's.
  Drain(nullptr);
  return true;
}

}  // namespace zef
