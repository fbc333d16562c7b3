/*
 * Carries out DOS file, directory, environment and shell calls on host folders. Paths go through
 * Resolve, which yields the host path and what is there; the methods then apply DOS's rules, make
 * the host call and turn its failure into a DosError. Open files sit in channels_, filled by Open,
 * reached through File and emptied by Close or CloseAll. Kill and Rename consult the same table to
 * refuse files that are open. Shell hands its line to the command interpreter, whose redirections
 * come back to OpenFile without taking a channel.
 */
#include "platform/dos/dos.h"

#include <algorithm>
#include <system_error>

#include "platform/dos/command.h"
#include "platform/dos/drive_path.h"
#include "platform/dos/host_error.h"

namespace zef {

namespace fs = std::filesystem;

namespace {

constexpr int kRenameAcrossDisks = 74;

// Channels count from 1 and index channels_ directly, so slot 0 stays empty. This check must come
// before any indexing.
void CheckChannel(int channel) {
  if (channel < 1 || channel > kMaxChannels) throw DosError(err::kBadFileNameOrNumber);
}

// The wildcards "*" and "?" pass here, unlike in a plain path name. The parameter is unsigned so
// that bytes above 127 are not taken for negative values below 32.
bool IsPatternCharacter(unsigned char c) {
  return c >= 32 && std::string_view("\"<>|+=;,[]:").find(static_cast<char>(c)) ==
                        std::string_view::npos;
}

DirEntry EntryOf(const fs::path& host, std::string name, bool directory) {
  DirEntry entry;
  entry.name = std::move(name);
  entry.directory = directory;
  entry.host_path = host;
  // A host failure here does not drop the entry: a size that cannot be read is left at its initial
  // value.
  std::error_code ignored;
  if (!directory) {
    const uintmax_t size = fs::file_size(host, ignored);
    if (!ignored) entry.size = size;
  }
  entry.modified = fs::last_write_time(host, ignored);
  return entry;
}

}  // namespace

// A booted DOS has its command interpreter in COMSPEC.
Dos::Dos() { environment_["COMSPEC"] = "C:\\COMMAND.COM"; }
Dos::~Dos() = default;

void Dos::SetCurrentDrive(char letter) {
  // Called only for its check: it throws when the letter has no drive, before the current drive
  // changes.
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
  // Changes the directory of the drive named in the path, not the current drive. For the root
  // r.dos is "", the same form that Drive keeps.
  drives_[r.drive - 'A']->current = r.dos;
}

void Dos::MkDir(std::string_view path) {
  // Resolve has already thrown if a parent folder is missing, so at most one level is created.
  const Resolved r = Resolve(path);
  if (r.exists) throw DosError(err::kPathFileAccessError);
  std::error_code error;
  fs::create_directory(r.host, error);
  if (error) ThrowHostError(error);
}

void Dos::RmDir(std::string_view path) {
  const Resolved r = Resolve(path);
  if (!r.exists || !r.directory) throw DosError(err::kPathNotFound);
  const std::string& current = drives_[r.drive - 'A']->current;
  // A directory also counts as current when the current one lies below it. With "\A\B" current,
  // "\A" is refused; the added backslash keeps "\A" from matching "\AB".
  const bool is_current =
      current == r.dos || (current.size() > r.dos.size() && current.starts_with(r.dos + "\\"));
  std::error_code error;
  // is_empty gives false when it fails, so a folder that cannot be read is refused as well.
  if (r.root || is_current || !fs::is_empty(r.host, error)) {
    throw DosError(err::kPathFileAccessError);
  }
  fs::remove(r.host, error);
  if (error) ThrowHostError(error);
}

std::vector<DirEntry> Dos::Match(std::string_view pattern) const {
  if (pattern.find('\0') != std::string_view::npos) throw DosError(err::kBadFileName);
  // "C:\A\*.TXT" has its last separator at 4, so the name starts at 5 and the folder is "C:\A\".
  // In "C:*.TXT" the name starts right after the drive, at 2.
  const size_t drive_end = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  const size_t separator = pattern.find_last_of("\\/");
  const size_t name_start = separator == std::string_view::npos || separator < drive_end
                                ? drive_end
                                : separator + 1;
  const std::string_view name = pattern.substr(name_start);

  // A plain name gives one entry or none, and a missing one is no error here; Kill turns the empty
  // list into "file not found".
  if (!name.empty() && !HasWildcards(name)) {
    const Resolved r = Resolve(pattern);
    if (!r.exists || r.root) return {};
    return {EntryOf(r.host, r.host.filename().string(), r.directory)};
  }

  // The added "." names the folder itself and keeps the path from being empty, which Resolve would
  // refuse for a bare "*.*".
  const Resolved folder = Resolve(std::string(pattern.substr(0, name_start)) + ".");
  if (!folder.exists || !folder.directory) throw DosError(err::kPathNotFound);
  if (!std::all_of(name.begin(), name.end(), [](char c) {
        return IsPatternCharacter(static_cast<unsigned char>(c));
      })) {
    throw DosError(err::kBadFileName);
  }
  const std::string_view wanted = name.empty() ? std::string_view("*.*") : name;
  std::vector<DirEntry> found;
  for (std::string& host_name : HostNames(folder.host)) {
    // Names with a leading dot stay hidden, as no DOS path can name them. The name is tested
    // first, so that only matches cost a look at the host.
    if (host_name.front() == '.' || !WildcardMatch(wanted, host_name)) continue;
    const HostEntry e = Inspect(folder.host, std::move(host_name), DriveOf(folder.drive).folder);
    if (!e.leaves_drive && e.exists) found.push_back(EntryOf(folder.host / e.name, e.name, e.directory));
  }
  // Names that differ only in case compare equal here and keep the sorted order of HostNames.
  std::stable_sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) {
    return ToUpperAscii(a.name) < ToUpperAscii(b.name);
  });
  return found;
}

int Dos::FreeFile() const {
  // The channel is not reserved: until an Open fills it, the next call returns the same number.
  for (int channel = 1; channel <= kMaxChannels; ++channel) {
    if (!channels_[channel]) return channel;
  }
  throw DosError(err::kTooManyFiles);
}

std::unique_ptr<DosFile> Dos::OpenFile(std::string_view name, FileMode mode) const {
  const Resolved r = Resolve(name);
  if (r.exists && r.directory) throw DosError(err::kPathFileAccessError);
  if (mode == FileMode::Input && !r.exists) throw DosError(err::kFileNotFound);
  const char* how = "rb";
  switch (mode) {
    case FileMode::Input: how = "rb"; break;
    case FileMode::Output: how = "wb"; break;
    case FileMode::Append: how = "ab"; break;
    // Binary keeps what an existing file holds, while "w+b" would empty it, so that mode is left
    // for new files.
    case FileMode::Binary: how = r.exists ? "r+b" : "w+b"; break;
  }
  bool writable = mode != FileMode::Input;
  std::FILE* file = std::fopen(r.host.c_str(), how);
  if (!file && mode == FileMode::Binary && r.exists && (errno == EACCES || errno == EROFS)) {
    file = std::fopen(r.host.c_str(), "rb");  // a read-only file still reads in binary
    writable = false;
  }
  if (!file) {
    // For a file that Resolve found, ENOENT means the file has gone; for a new one, the place to
    // create it is missing.
    if (errno == ENOENT) throw DosError(r.exists ? err::kFileNotFound : err::kPathNotFound);
    ThrowHostError(errno);
  }
  std::setvbuf(file, nullptr, _IONBF, 0);  // DosFile does the buffering
  uint64_t base = 0;
  if (mode == FileMode::Append) {
    std::error_code ignored;
    base = fs::file_size(r.host, ignored);
  }
  return std::make_unique<DosFile>(file, mode, r.host, base, writable);
}

void Dos::Open(std::string_view name, FileMode mode, int channel) {
  CheckChannel(channel);
  // Tested before OpenFile, because opening for output would already have emptied the file. If
  // OpenFile throws, the channel stays free.
  if (channels_[channel]) throw DosError(err::kFileAlreadyOpen);
  channels_[channel] = OpenFile(name, mode);
}

void Dos::Close(int channel) {
  CheckChannel(channel);
  // Moved out first, so the channel is free even if Flush throws. Closing a channel that is not
  // open does nothing.
  const std::unique_ptr<DosFile> file = std::move(channels_[channel]);
  if (file) file->Flush();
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
  // Directories are never deleted here; a pattern that matches nothing else counts as no match.
  std::erase_if(files, [](const DirEntry& e) { return e.directory; });
  if (files.empty()) throw DosError(err::kFileNotFound);
  // All files are checked before the first is removed, so one open file leaves the whole set in
  // place. A host failure in the second loop stops there, with the earlier files already gone.
  for (const DirEntry& file : files) {
    if (IsOpen(file.host_path)) throw DosError(err::kFileAlreadyOpen);
  }
  for (const DirEntry& file : files) {
    std::error_code error;
    fs::remove(file.host_path, error);
    if (error) ThrowHostError(error);
  }
}

void Dos::Rename(std::string_view from, std::string_view to) {
  const Resolved source = Resolve(from);
  if (!source.exists) throw DosError(err::kFileNotFound);
  const Resolved target = Resolve(to);
  if (source.drive != target.drive) throw DosError(kRenameAcrossDisks);
  // A file may replace a file; once the target exists, a directory on either side is refused.
  if (source.root || (target.exists && (target.directory || source.directory))) {
    throw DosError(err::kPathFileAccessError);
  }
  if (IsOpen(source.host) || (target.exists && IsOpen(target.host))) {
    throw DosError(err::kFileAlreadyOpen);
  }
  // One host rename: the target is replaced in a single step, never missing in between.
  std::error_code error;
  fs::rename(source.host, target.host, error);
  if (error) ThrowHostError(error);
}

std::string Dos::Environ(std::string_view name) const {
  const auto it = environment_.find(ToUpperAscii(name));
  return it == environment_.end() ? std::string() : it->second;
}

void Dos::SetEnviron(std::string_view name, std::string_view value) {
  // An "=" would blur the border between name and value in a NAME=value line.
  if (name.empty() || name.find('=') != std::string_view::npos) {
    throw DosError(err::kIllegalFunctionCall);
  }
  // Counts every accepted call, even one that leaves the value as it was.
  ++environment_changes_;
  if (value.empty()) {
    environment_.erase(ToUpperAscii(name));
  } else {
    environment_[ToUpperAscii(name)] = std::string(value);
  }
}

void Dos::Shell(std::string_view command_line) {
  // Only the presence of COMSPEC matters: its value does not choose what runs, but removing it
  // disables Shell.
  if (Environ("COMSPEC").empty()) throw DosError(err::kFileNotFound);
  if (command_line.empty()) {
    RunPrompt();
  } else {
    RunCommandLine(command_line);
  }
}

}  // namespace zef
