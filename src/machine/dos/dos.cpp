#include "machine/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <system_error>

#include "machine/dos/command.h"
#include "machine/dos/descriptor.h"
#include "machine/dos/drive_path.h"
#include "machine/dos/host_error.h"
#include "machine/dos/host_names.h"
#include "machine/dos/host_open.h"
#include "machine/dos/partial_name.h"
#include "util/ascii_case.h"

namespace zef {

namespace fs = std::filesystem;

namespace {

void CheckChannel(int channel) {
  if (channel < 1 || channel > kMaxChannels) throw DosError(err::kBadFileNameOrNumber);
}

bool IsPatternCharacter(unsigned char c) {
  return c >= 32 && std::string_view("\"<>|+=;,[]:").find(static_cast<char>(c)) ==
                        std::string_view::npos;
}

// Whether an opened folder holds nothing.
bool IsEmptyFolder(int folder) { return HostNames(folder).empty(); }

// The descriptor as a FILE, when it is a plain file: what took the place of one meanwhile is
// not there.
std::FILE* AdoptRegularFile(Descriptor fd, const char* how) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw DosError(err::kFileNotFound);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd.get(), how);
  if (!file) ThrowHostError(errno);
  fd.Release();
  std::setvbuf(file, nullptr, _IONBF, 0);  // DosFile does the buffering
  return file;
}

// A name taken in a folder for a file being made: a failure before the file is handed over
// gives it back.
class TakenName {
 public:
  explicit TakenName(int folder) : folder_(folder) {}
  ~TakenName() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  }
  TakenName(const TakenName&) = delete;
  TakenName& operator=(const TakenName&) = delete;
  void Take(std::string name) { name_ = std::move(name); }
  void Keep() { name_.clear(); }

 private:
  int folder_;
  std::string name_;
};

// Copies the rest of `from` to `to` and answers how many bytes it copied.
uint64_t CopyRest(int from, int to) {
  char buffer[16384];
  uint64_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowHostError(errno);
    if (n == 0) return copied;
    if (::write(to, buffer, static_cast<size_t>(n)) != n) ThrowHostError(errno == 0 ? ENOSPC : errno);
    copied += static_cast<uint64_t>(n);
  }
}

// The device a path names ("\\ZEF\\CON.TXT" is CON); err::kDeviceUnavailable for one this
// machine lacks.
std::unique_ptr<DosFile> OpenDevice(std::string_view path, FileMode mode) {
  const std::string base = DeviceBase(path);
  const FileDevice device = MachineDevice(base);
  if (device == FileDevice::None) throw DosError(err::kDeviceUnavailable);
  return std::make_unique<DosFile>(device, mode, base);
}

}  // namespace

char Dos::DriveLetterOf(std::string_view path) const {
  return path.size() >= 2 && path[1] == ':' ? ToUpperAscii(path.substr(0, 1))[0] : current_drive_;
}

// A booted DOS has its command interpreter in COMSPEC.
// The environment a machine starts with, PROMPT as its start-up file sets it: the prompt
// shows the current directory until PROMPT alone resets it to DOS's own "C>".
Dos::Dos() {
  environment_["COMSPEC"] = "C:\\COMMAND.COM";
  environment_["PROMPT"] = "$P$G";
}
Dos::~Dos() = default;

void Dos::SetCurrentDrive(char letter) {
  DriveOf(letter);
  current_drive_ = ToUpperAscii(std::string_view(&letter, 1))[0];
}

std::string Dos::CurrentDirectory(char letter) const {
  const Drive& drive = DriveOf(letter);
  return drive.current.empty() ? "\\" : drive.current;
}

void Dos::ChDir(std::string_view path) {
  const Resolved r = [&] {
    try {
      return Resolve(path);
    } catch (const DosError& e) {
      // DOS answers a change to a drive it does not have with "path not found", as for any
      // other directory that is not there.
      if (e.code == err::kDeviceUnavailable) throw DosError(err::kPathNotFound);
      throw;
    }
  }();
  if (!r.exists || !r.directory) throw DosError(err::kPathNotFound);
  drives_[r.drive - 'A']->current = r.dos;
}

Descriptor Dos::OpenHolder(const Resolved& r) const {
  return OpenDriveHolder(DriveOf(r.drive).folder, r.host);
}

void Dos::MkDir(std::string_view path) {
  const Resolved r = Resolve(path);
  if (r.exists || r.occupied || r.root || IsDeviceName(r.dos)) throw DosError(err::kPathFileAccessError);
  const Descriptor folder = OpenHolder(r);
  if (::mkdirat(folder.get(), r.host.filename().c_str(), 0777) != 0) ThrowOpenError(errno, false);
}

void Dos::RmDir(std::string_view path) {
  const Resolved r = Resolve(path);
  if (!r.exists || !r.directory) throw DosError(err::kPathNotFound);
  const std::string& current = drives_[r.drive - 'A']->current;
  const bool is_current =
      current == r.dos || (current.size() > r.dos.size() && current.starts_with(r.dos + "\\"));
  if (r.root || is_current) throw DosError(err::kPathFileAccessError);
  const Descriptor folder = OpenHolder(r);
  const std::string name = r.host.filename().string();
  struct stat info {};
  if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) ThrowHostError(errno);
  // A link to a folder inside the drive goes itself when the folder it leads to is empty.
  const bool link = S_ISLNK(info.st_mode);
  if (link && !IsEmptyFolder(OpenDriveFolder(DriveOf(r.drive).folder, r.target).get())) {
    throw DosError(err::kPathFileAccessError);
  }
  if (::unlinkat(folder.get(), name.c_str(), link ? 0 : AT_REMOVEDIR) != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR) throw DosError(err::kPathFileAccessError);
    ThrowHostError(errno);
  }
}

std::vector<DirEntry> Dos::Match(std::string_view pattern) const {
  if (pattern.find('\0') != std::string_view::npos) throw DosError(err::kBadFileName);
  const size_t drive_end = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  const size_t separator = pattern.find_last_of("\\/");
  const size_t name_start = separator == std::string_view::npos || separator < drive_end
                                ? drive_end
                                : separator + 1;
  const std::string_view name = pattern.substr(name_start);

  if (!name.empty() && !HasWildcards(name)) {
    const Resolved r = Resolve(pattern);
    if (!r.exists || r.root) return {};
    return {EntryOf(r)};
  }

  const Resolved folder = Resolve(std::string(pattern.substr(0, name_start)) + ".");
  if (!folder.exists || !folder.directory) throw DosError(err::kPathNotFound);
  if (!std::all_of(name.begin(), name.end(), [](char c) {
        return IsPatternCharacter(static_cast<unsigned char>(c));
      })) {
    throw DosError(err::kBadFileName);
  }
  const std::string_view wanted = name.empty() ? std::string_view("*.*") : name;
  // Read through the folder opened beneath the root: a link put in its place meanwhile fails
  // the listing, and never lists what it leads to.
  const fs::path& root = DriveOf(folder.drive).folder;
  const Descriptor opened = OpenDriveFolder(root, folder.target);
  std::vector<DirEntry> found;
  for (DosHostName& listed : DosNames(HostNames(opened.get()))) {
    if (!WildcardMatch(wanted, listed.dos)) continue;
    const HostEntry e = Inspect(opened.get(), folder.target.native(), std::move(listed.host), root);
    if (e.leaves_drive || !e.exists || !(e.directory || e.regular)) continue;
    found.push_back(DirEntry{std::move(listed.dos), e.directory, e.read_only, e.directory ? 0 : e.size,
                             e.modified, folder.target / e.name});
  }
  std::stable_sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) {
    return ToUpperAscii(a.name) < ToUpperAscii(b.name);
  });
  return found;
}

int Dos::FreeFile() const {
  for (int channel = 1; channel <= kMaxChannels; ++channel) {
    if (!channels_[channel]) return channel;
  }
  throw DosError(err::kTooManyFiles);
}

std::unique_ptr<DosFile> Dos::OpenFile(std::string_view name, FileMode mode) const {
  const Resolved r = Resolve(name);
  if (!r.root && IsDeviceName(r.dos)) return OpenDevice(r.dos, mode);
  if (r.exists && r.directory) throw DosError(err::kPathFileAccessError);
  if (mode == FileMode::Input && !r.exists) throw DosError(err::kFileNotFound);
  if (r.occupied) throw DosError(err::kPathFileAccessError);
  if (mode == FileMode::Output || mode == FileMode::Append) {
    if (r.exists && r.read_only) throw DosError(err::kPathFileAccessError);
    return OpenAside(r, mode);
  }
  // Input, or Binary, which writes in place; a read-only file still reads in binary.
  const fs::path& root = DriveOf(r.drive).folder;
  const bool writable = mode == FileMode::Binary && !(r.exists && r.read_only);
  const int flags = !writable ? O_RDONLY : r.exists ? O_RDWR : O_RDWR | O_CREAT | O_EXCL;
  Descriptor fd(OpenBeneath(root, r.target, flags | O_NONBLOCK));
  if (!fd.is_open()) ThrowOpenError(errno, r.exists);
  std::FILE* file = AdoptRegularFile(std::move(fd), writable ? "r+b" : "rb");
  return std::make_unique<DosFile>(file, mode, r.host, 0, writable);
}

std::unique_ptr<DosFile> Dos::OpenAside(const Resolved& r, FileMode mode) const {
  const fs::path& root = DriveOf(r.drive).folder;
  Descriptor folder(OpenBeneath(root, r.target.parent_path(), O_RDONLY | O_DIRECTORY));
  if (!folder.is_open()) ThrowOpenError(errno, true);
  const std::string final_name = r.target.filename().string();
  Descriptor old;
  struct stat info {};
  if (r.exists) {
    old.Reset(::openat(folder.get(), final_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!old.is_open()) ThrowOpenError(errno, true);
    if (::fstat(old.get(), &info) != 0 || !S_ISREG(info.st_mode)) ThrowOpenError(EACCES, true);
  }
  // The new name appears only when the file is whole: until then it is written under a
  // hidden name of its own beside the file, which no listing shows.
  static std::mt19937_64 names{std::random_device{}()};
  std::string aside_name;
  Descriptor aside;
  for (int attempt = 0; !aside.is_open() && attempt < 100; ++attempt) {
    aside_name = std::string(kPartialPrefix) + std::to_string(names() % 1000000000);
    aside.Reset(::openat(folder.get(), aside_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!aside.is_open() && errno != EEXIST) break;
  }
  if (!aside.is_open()) ThrowHostError(errno);
  TakenName aside_taken(folder.get());
  aside_taken.Take(aside_name);
  uint64_t base = 0;
  if (old.is_open()) {
    // The file's permissions carry over, but never its run bits: its content is DOS's now.
    ::fchmod(aside.get(), info.st_mode & 0666);
    if (mode == FileMode::Append) base = CopyRest(old.get(), aside.get());
    old.Close();
  }
  std::FILE* file = ::fdopen(aside.get(), "r+b");
  if (!file) ThrowHostError(errno);
  aside.Release();
  std::setvbuf(file, nullptr, _IONBF, 0);  // DosFile does the buffering
  auto out = std::make_unique<DosFile>(file, mode, r.host, base);
  // From here the file itself gives the name back if it is never committed.
  aside_taken.Keep();
  out->WriteAside(std::move(folder), aside_name, final_name);
  return out;
}

Dos::OpenedProgram Dos::OpenProgram(std::string_view path) const {
  const Resolved r = Resolve(path);
  if (!r.exists || r.directory) throw DosError(err::kFileNotFound);
  // The end of a link is what runs, so its folder is the one that holds it.
  OpenedProgram opened{OpenDriveHolder(DriveOf(r.drive).folder, r.target), {},
                       r.target.filename().string()};
  const char* name = opened.name.c_str();
  opened.file.Reset(::openat(opened.folder.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened.file.is_open() && errno == EACCES) {
    opened.file.Reset(::openat(opened.folder.get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!opened.file.is_open()) ThrowOpenError(errno, true);
  struct stat info {};
  if (::fstat(opened.file.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw DosError(err::kFileNotFound);
  return opened;
}

Descriptor Dos::OpenDirectory(std::string_view path) const {
  const Resolved r = Resolve(path);
  if (!r.exists || !r.directory) throw DosError(err::kPathNotFound);
  return OpenDriveFolder(DriveOf(r.drive).folder, r.target);
}

void Dos::Open(std::string_view name, FileMode mode, int channel) {
  CheckChannel(channel);
  if (channels_[channel]) throw DosError(err::kFileAlreadyOpen);
  channels_[channel] = OpenFile(name, mode);
}

void Dos::Close(int channel) {
  CheckChannel(channel);
  const std::unique_ptr<DosFile> file = std::move(channels_[channel]);
  if (file) file->Commit(true);
}

void Dos::CloseAll() {
  for (auto& channel : channels_) channel.reset();
}

DosFile& Dos::File(int channel) {
  CheckChannel(channel);
  if (!channels_[channel]) throw DosError(err::kBadFileNameOrNumber);
  return *channels_[channel];
}

bool Dos::Eof(int channel) {
  DosFile& file = File(channel);
  if (file.mode() == FileMode::Output || file.mode() == FileMode::Append) {
    throw DosError(err::kBadFileMode);
  }
  return file.AtEnd();
}

bool Dos::IsOpen(const fs::path& host) const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [&host](const auto& file) { return file && file->host_path() == host; });
}

void Dos::Kill(std::string_view pattern) {
  if (pattern.empty()) throw DosError(err::kBadFileName);
  std::vector<DirEntry> files = Match(pattern);
  std::erase_if(files, [](const DirEntry& e) { return e.directory; });
  if (files.empty()) throw DosError(err::kFileNotFound);
  for (const DirEntry& file : files) {
    if (IsOpen(file.host_path)) throw DosError(err::kFileAlreadyOpen);
    if (file.read_only) throw DosError(err::kPathFileAccessError);
  }
  // Each name goes from its folder opened beneath the root, so a folder swapped for a link
  // meanwhile fails the deletion instead of leading it elsewhere.
  const fs::path& root = DriveOf(DriveLetterOf(pattern)).folder;
  fs::path holder_path;
  Descriptor holder;
  for (const DirEntry& file : files) {
    if (!holder.is_open() || file.host_path.parent_path() != holder_path) {
      holder_path = file.host_path.parent_path();
      holder = OpenDriveHolder(root, file.host_path);
    }
    if (::unlinkat(holder.get(), file.host_path.filename().c_str(), 0) != 0) {
      ThrowOpenError(errno, true);
    }
  }
}

void Dos::Rename(std::string_view from, std::string_view to) {
  const Resolved source = Resolve(from);
  if (!source.exists) throw DosError(err::kFileNotFound);
  const Resolved target = Resolve(to);
  if (source.drive != target.drive) throw DosError(err::kRenameAcrossDisks);
  if (source.root || (target.exists && (target.directory || source.directory)) ||
      source.read_only || target.read_only || target.occupied || IsDeviceName(target.dos)) {
    throw DosError(err::kPathFileAccessError);
  }
  if (IsOpen(source.host) || (target.exists && IsOpen(target.host))) {
    throw DosError(err::kFileAlreadyOpen);
  }
  // One host rename between the two folders opened beneath the root: the target is replaced
  // in a single step, never missing in between, and a new name taken meanwhile stays.
  const Descriptor from_folder = OpenHolder(source), to_folder = OpenHolder(target);
  if (RenameBetween(from_folder.get(), source.host.filename().string(), to_folder.get(),
                    target.host.filename().string(), target.exists) != 0) {
    ThrowOpenError(errno, true);
  }
  SyncDescriptor(to_folder.get(), target.host.parent_path());
}

std::string Dos::Environ(std::string_view name) const {
  const auto it = environment_.find(ToUpperAscii(name));
  return it == environment_.end() ? std::string() : it->second;
}

void Dos::SetEnviron(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('=') != std::string_view::npos) {
    throw DosError(err::kIllegalFunctionCall);
  }
  ++environment_changes_;
  if (value.empty()) {
    environment_.erase(ToUpperAscii(name));
  } else {
    environment_[ToUpperAscii(name)] = std::string(value);
  }
}

std::optional<int> Dos::Shell(std::string_view command_line) {
  if (Environ("COMSPEC").empty()) throw DosError(err::kFileNotFound);
  if (!command_line.empty()) return RunCommandLine(command_line);
  RunPrompt();
  return std::nullopt;
}

}  // namespace zef
