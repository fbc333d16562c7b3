// DOS paths on host folders: drive letters, current directories, case-insensitive names, and
// the fence that keeps every path inside its drive's folder.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/dos/drive_path.h"
#include "machine/dos/host_error.h"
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

// One name of a path, with what DOS refuses refused and its trailing dots dropped ("FOO." is
// "FOO").
std::string CheckedComponent(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  if (HoldsRefusedCharacter(name)) throw DosError(err::kBadFileName);
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  if (name.empty() || name.front() == '.') throw DosError(err::kBadFileName);
  return std::string(name);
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
  std::string base = ToUpperAscii(path.substr(0, path.find('.')));
  static constexpr std::string_view kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "COM1",
                                                  "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                                  "LPT3", "CLOCK$"};
  if (std::find(std::begin(kDevices), std::end(kDevices), base) == std::end(kDevices)) return {};
  return base;
}

bool IsDeviceName(std::string_view path) { return !DeviceBase(path).empty(); }

FileDevice MachineDevice(std::string_view base) {
  if (base == "NUL" || base == "CLOCK$") return FileDevice::Nul;
  if (base == "CON") return FileDevice::Console;
  return FileDevice::None;
}

bool IsDosName(std::string_view host_name) {
  return !host_name.empty() && host_name.front() != '.' && host_name.back() != '.' &&
         !HoldsRefusedCharacter(host_name) && !IsDeviceName(host_name);
}

std::vector<std::string> HostNames(const fs::path& folder) {
  // Read with readdir, not a directory_iterator: every name is looked up on every step of every
  // path, and the iterator makes a whole path of each.
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) ThrowHostError(errno);
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error = errno;
  ::closedir(listing);
  if (error != 0) ThrowHostError(error);
  std::sort(names.begin(), names.end());
  return names;
}

const std::string* FindHostName(const std::vector<std::string>& names, std::string_view name) {
  const std::string wanted = ToUpperAscii(name);
  for (const std::string& candidate : names) {
    if (candidate.size() == wanted.size() && ToUpperAscii(candidate) == wanted &&
        IsDosName(candidate)) {
      return &candidate;
    }
  }
  return nullptr;
}

HostEntry Inspect(const fs::path& folder, std::string name, const fs::path& root) {
  HostEntry e;
  e.target = folder / name;
  e.name = std::move(name);
  struct stat info {};
  if (::lstat(e.target.c_str(), &info) != 0) {
    e.exists = false;
    return e;
  }
  if (S_ISLNK(info.st_mode)) {
    // Followed only to its very end, and only when that lies inside the drive.
    std::error_code error;
    e.target = fs::canonical(e.target, error);
    if (error || !Within(e.target, root) || ::lstat(e.target.c_str(), &info) != 0) {
      e.leaves_drive = true;
      return e;
    }
  }
  e.directory = S_ISDIR(info.st_mode);
  e.regular = S_ISREG(info.st_mode);
  e.read_only = (info.st_mode & S_IWUSR) == 0;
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

  out.host = out.target = drive.folder;
  out.exists = true;
  out.directory = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const std::vector<std::string> host_names = HostNames(out.target);
    const std::string* found = FindHostName(host_names, names[i]);
    std::optional<HostEntry> entry =
        found ? std::optional(Inspect(out.target, *found, drive.folder)) : std::nullopt;
    if (entry && entry->leaves_drive) throw DosError(err::kPathFileAccessError);
    if (entry && !entry->exists) entry.reset();
    if (!last && (!entry || !entry->directory)) throw DosError(err::kPathNotFound);
    out.exists = out.directory = false;
    if (!entry) {
      out.host = out.target = out.target / ToLowerAscii(names[i]);
      out.dos.append("\\").append(ToUpperAscii(names[i]));
      break;
    }
    out.host = out.target / entry->name;
    out.target = entry->target;
    out.dos.append("\\").append(ToUpperAscii(entry->name));
    if (!entry->directory && !entry->regular) {
      out.occupied = true;  // a FIFO, socket or device: as if nothing were there
      break;
    }
    out.exists = true;
    out.directory = entry->directory;
    out.read_only = entry->read_only;
  }
  out.root = names.empty();
  return out;
}

fs::path Dos::HostPath(std::string_view dos_path) const { return Resolve(dos_path).host; }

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
