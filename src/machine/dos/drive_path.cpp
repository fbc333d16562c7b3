// DOS paths on host folders: drive letters, current directories, case-insensitive names, and
// the fence that keeps every path inside its drive's folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <system_error>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/dos/drive_path.h"
#include "machine/dos/file_time.h"
#include "machine/dos/host_error.h"
#include "machine/dos/host_names.h"
#include "machine/dos/host_open.h"
#include "util/ascii_case.h"

namespace zef {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char DriveIndexLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// The characters no DOS name holds, besides the control characters.
constexpr std::string_view kRefusedInNames = "\"*?:<>|+=;,[]\\/";

bool HoldsRefusedCharacter(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 || c == 127 || kRefusedInNames.find(ch) != std::string_view::npos;
  });
}

// One name of a path, with what DOS refuses refused (a blank too: no host name with one is
// reached), its trailing dots dropped ("FOO." is "FOO") and cut as DOS cuts a typed name.
std::string CheckedComponent(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  if (HoldsRefusedCharacter(name) || name.find(' ') != std::string_view::npos) {
    throw DosError(err::kBadFileName);
  }
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  if (name.empty() || name.front() == '.') throw DosError(err::kBadFileName);
  if (std::count(name.begin(), name.end(), '.') > 1) throw DosError(err::kBadFileName);
  return CutTo83(name);
}

// True when `path` is `root` or lies under it (both free of links).
bool Within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

std::string DeviceBase(std::string_view path) {
  const size_t separator = path.find_last_of("\\/:");
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
  const std::string_view base = path.substr(0, path.find('.'));
  static constexpr std::string_view kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "COM1",
                                                  "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                                  "LPT3", "CLOCK$"};
  for (const std::string_view device : kDevices) {
    if (SameIgnoringCase(base, device)) return std::string(device);
  }
  return {};
}

bool IsDeviceName(std::string_view path) { return !DeviceBase(path).empty(); }

FileDevice MachineDevice(std::string_view base) {
  if (base == "NUL" || base == "CLOCK$") return FileDevice::Nul;
  if (base == "CON") return FileDevice::Console;
  return FileDevice::None;
}

bool IsDosName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.back() != '.' &&
         !HoldsRefusedCharacter(name) && !IsDeviceName(name);
}

namespace {

// A folder on the way that is no folder (any more) is refused like a link there.
Descriptor CheckedFolder(Descriptor fd) {
  if (!fd.is_open()) ThrowOpenError(errno == ENOTDIR ? ELOOP : errno, false);
  return fd;
}

}  // namespace

Descriptor OpenDriveFolder(const fs::path& root, const fs::path& folder) {
  return CheckedFolder(Descriptor(OpenBeneath(root, folder, O_RDONLY | O_DIRECTORY)));
}

Descriptor OpenDriveRoot(const fs::path& root) {
  return CheckedFolder(Descriptor(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

Descriptor OpenDriveHolder(const fs::path& root, const fs::path& path) {
  return CheckedFolder(Descriptor(OpenHolderBeneath(root, path)));
}

void ThrowOpenError(int host_errno, bool existed) {
  // A link in the way is refused like any link out of the drive.
  if (host_errno == ELOOP || host_errno == EEXIST || host_errno == EXDEV) {
    throw DosError(err::kPathFileAccessError);
  }
  if (host_errno == ENOENT) throw DosError(existed ? err::kFileNotFound : err::kPathNotFound);
  ThrowHostError(host_errno);
}

void ReadHostNames(int folder, const std::function<void(std::string_view)>& each) {
  // A descriptor of its own, so that the reading starts at the folder's first entry.
  Descriptor own(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!own.is_open()) ThrowHostError(errno);
#ifdef __linux__
  // The entries in blocks straight from the kernel: no directory stream to allocate and free for
  // every name looked up.
  alignas(dirent64) char block[8192];
  for (;;) {
    const ssize_t got = ::getdents64(own.get(), block, sizeof block);
    if (got < 0) ThrowHostError(errno);
    if (got == 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") each(name);
    }
  }
#else
  DIR* dir = ::fdopendir(own.get());
  if (!dir) ThrowHostError(errno);
  own.Release();
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") each(name);
  }
  const int failure = errno;
  ::closedir(dir);
  if (failure != 0) ThrowHostError(failure);
#endif
}

std::vector<std::string> HostNames(int folder) {
  std::vector<std::string> names;
  ReadHostNames(folder, [&names](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

HostEntry Inspect(int folder, const std::string& folder_path, std::string name, const fs::path& root) {
  HostEntry e;
  e.name = std::move(name);
  struct stat info {};
  if (::fstatat(folder, e.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    e.exists = false;
    return e;
  }
  if (S_ISLNK(info.st_mode)) {
    // Followed only to its very end, and only when that lies inside the drive; what is looked
    // at there is reached beneath the root, so a link put on the way meanwhile is no way out.
    std::error_code error;
    e.target = fs::canonical(fs::path(folder_path) / e.name, error);
    const Descriptor end(error || !Within(e.target, root)
                             ? -1
                             : OpenBeneath(root, e.target, O_PATH | O_NOFOLLOW));
    if (!end.is_open() || ::fstat(end.get(), &info) != 0 || S_ISLNK(info.st_mode)) {
      e.leaves_drive = true;
      return e;
    }
  }
  e.directory = S_ISDIR(info.st_mode);
  e.regular = S_ISREG(info.st_mode);
  e.read_only = (info.st_mode & S_IWUSR) == 0;
  e.size = e.regular ? static_cast<uintmax_t>(info.st_size) : 0;
  e.modified = FileTimeOf(info.st_mtim);
  return e;
}

void Dos::MapDrive(char letter, const fs::path& folder) {
  letter = DriveIndexLetter(letter);
  if (letter < 'A' || letter > 'Z') throw DosError(err::kDeviceUnavailable);
  std::error_code error;
  fs::path root = fs::weakly_canonical(fs::absolute(folder), error);
  if (error) root = fs::absolute(folder).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();
  drives_[letter - 'A'] = Drive{root, ""};
}

bool Dos::HasDrive(char letter) const {
  letter = DriveIndexLetter(letter);
  return letter >= 'A' && letter <= 'Z' && drives_[letter - 'A'].has_value();
}

const Dos::Drive& Dos::DriveOf(char letter) const {
  if (!HasDrive(letter)) throw DosError(err::kDeviceUnavailable);
  return *drives_[DriveIndexLetter(letter) - 'A'];
}

Dos::Resolved Dos::Resolve(std::string_view dos_path) const {
  if (dos_path.empty()) throw DosError(err::kBadFileName);
  if (dos_path.find('\0') != std::string_view::npos) throw DosError(err::kBadFileName);
  Resolved out;
  out.drive = current_drive_;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    out.drive = DriveIndexLetter(dos_path[0]);
    if (out.drive < 'A' || out.drive > 'Z') throw DosError(err::kBadFileName);
    dos_path.remove_prefix(2);
  }
  const Drive& drive = DriveOf(out.drive);

  // The names from the root, "." and ".." taken out; ".." at the root stays there.
  std::vector<std::string> names;
  auto add = [&names](std::string_view raw) {
    std::string name = CheckedComponent(raw);
    if (name == ".") return;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      return;
    }
    names.push_back(std::move(name));
  };
  auto split = [&add](std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || IsSeparator(text[i])) {
        if (i > start) add(text.substr(start, i - start));
        start = i + 1;
      }
    }
  };
  if (dos_path.empty() || !IsSeparator(dos_path.front())) split(drive.current);
  split(dos_path);

  // The walk's host paths as plain text, made into paths once at its end.
  std::string target = drive.folder.native(), host = target;
  const auto below = [](const std::string& folder_path, std::string_view name) {
    std::string path = folder_path;
    if (path.empty() || path.back() != '/') path += '/';
    return path.append(name);
  };
  out.exists = true;
  out.directory = true;
  Descriptor folder = OpenDriveRoot(drive.folder);
  if (struct stat info {}; ::fstat(folder.get(), &info) == 0) out.modified = FileTimeOf(info.st_mtim);
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    std::optional<std::string> found = FindHostName(folder.get(), names[i]);
    std::optional<HostEntry> entry =
        found ? std::optional(Inspect(folder.get(), target, std::move(*found), drive.folder)) : std::nullopt;
    if (entry && entry->leaves_drive) throw DosError(err::kPathFileAccessError);
    if (entry && !entry->exists) entry.reset();
    if (!last && (!entry || !entry->directory)) throw DosError(err::kPathNotFound);
    out.exists = out.directory = false;
    out.dos.append("\\").append(ToUpperAscii(names[i]));
    if (!entry) {
      host = target = below(target, NewHostName(names[i]));
      break;
    }
    host = below(target, entry->name);
    const bool linked = !entry->target.empty();
    target = linked ? entry->target.native() : host;
    if (!entry->directory && !entry->regular) {
      out.occupied = true;  // a FIFO, socket or device: as if nothing were there
      break;
    }
    out.exists = true;
    out.directory = entry->directory;
    out.read_only = entry->read_only;
    out.size = entry->size;
    out.modified = entry->modified;
    // The next folder from this one; a link inside the drive from the root, as it was checked.
    if (!last) {
      folder = !linked
                   ? CheckedFolder(Descriptor(::openat(folder.get(), entry->name.c_str(),
                                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)))
                   : OpenDriveFolder(drive.folder, entry->target);
    }
  }
  out.host = std::move(host);
  out.target = std::move(target);
  out.root = names.empty();
  return out;
}

fs::path Dos::HostPath(std::string_view dos_path) const { return Resolve(dos_path).host; }

std::optional<DirEntry> Dos::Entry(std::string_view dos_path) const {
  const Resolved r = Resolve(dos_path);
  if (!r.exists) return std::nullopt;
  return EntryOf(r);
}

DirEntry Dos::EntryOf(const Resolved& r) {
  DirEntry e;
  e.name = DosNameOf(r.host.filename().string()).value_or("");
  e.directory = r.directory;
  e.read_only = r.read_only;
  e.size = r.directory ? 0 : r.size;
  e.modified = r.modified;
  e.host_path = r.host;
  return e;
}

std::optional<fs::path> Dos::FindExisting(std::string_view dos_path) const {
  Resolved r = Resolve(dos_path);
  if (!r.exists) return std::nullopt;
  return r.host;
}

bool Dos::Exists(std::string_view dos_path) const {
  try {
    const Resolved r = Resolve(dos_path);
    return r.exists && !r.directory;
  } catch (const DosError&) {
    return false;
  }
}

bool Dos::IsDirectory(std::string_view dos_path) const {
  try {
    return Resolve(dos_path).directory;
  } catch (const DosError&) {
    return false;
  }
}

std::string Dos::FullPath(std::string_view dos_path) const {
  const Resolved r = Resolve(dos_path);
  return std::string{r.drive, ':'} + (r.dos.empty() ? "\\" : r.dos);
}

uintmax_t Dos::FreeBytes(char letter) const {
  std::error_code error;
  const fs::space_info space = fs::space(DriveOf(letter).folder, error);
  return error ? 0 : space.available;
}

}  // namespace zef
