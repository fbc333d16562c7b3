// DOS paths on host folders: drive letters, current directories, case-insensitive names, and
// the fence that keeps every path inside its drive's folder.
#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/drive_path.h"
#include "platform/dos/host_error.h"

namespace zef {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Other characters come back unchanged, so callers still have to test for A to Z.
char DriveIndexLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Compares whole components, not characters: "/data/zef2" is not within "/data/zef", while a
// folder is within itself. Both paths must already be free of links and "..", or the comparison
// means nothing.
bool Within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// One name of a path, with what DOS refuses refused and its trailing dots dropped ("FOO." is
// "FOO").
std::string CheckedComponent(std::string_view name) {
  // These two pass through for Resolve to act on; the dot rules below would refuse them.
  if (name == "." || name == "..") return std::string(name);
  for (unsigned char c : name) {
    if (c < 32 || std::string_view("\"*?:<>|+=;,[]").find(static_cast<char>(c)) !=
                      std::string_view::npos) {
      throw DosError(err::kBadFileName);
    }
  }
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  // "..." is empty once its dots are dropped, and a leading dot is refused, which matches the
  // names that Match hides.
  if (name.empty() || name.front() == '.') throw DosError(err::kBadFileName);
  return std::string(name);
}

}  // namespace

std::vector<std::string> HostNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) ThrowHostError(error);
  for (const auto& entry : it) names.push_back(entry.path().filename().string());
  // The host lists a folder in no fixed order; sorting makes the choice in FindHostName
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// With both "README" and "Readme" in the folder the first in sorted order, "README", is taken. The
// result points into names and is valid only as long as that list is.
const std::string* FindHostName(const std::vector<std::string>& names, std::string_view name) {
  const std::string wanted = ToUpperAscii(name);
  for (const std::string& candidate : names) {
    if (candidate.size() == wanted.size() && ToUpperAscii(candidate) == wanted) return &candidate;
  }
  return nullptr;
}

HostEntry Inspect(const fs::path& folder, std::string name, const fs::path& root) {
  HostEntry e;
  const fs::path path = folder / name;
  e.name = std::move(name);
  std::error_code ignored;
  // symlink_status looks at the link itself, where the status call below follows it. A link whose
  // target cannot be worked out counts as leaving the drive, and one that points at nothing has
  // exists false.
  if (fs::is_symlink(fs::symlink_status(path, ignored))) {
    const fs::path target = fs::weakly_canonical(path, ignored);
    if (ignored || !Within(target, root)) e.leaves_drive = true;
  }
  const fs::file_status status = fs::status(path, ignored);
  e.directory = fs::is_directory(status);
  e.exists = fs::exists(status);
  return e;
}

void Dos::MapDrive(char letter, const fs::path& folder) {
  letter = DriveIndexLetter(letter);
  if (letter < 'A' || letter > 'Z') throw DosError(err::kDeviceUnavailable);
  std::error_code error;
  // Links in the folder's own path are resolved once here, because Inspect compares resolved
  // targets with this root.
  fs::path root = fs::weakly_canonical(fs::absolute(folder), error);
  if (error) root = fs::absolute(folder).lexically_normal();
  // "/games/" ends in an empty component that no path below it would match in Within, so it is cut
  // off.
  if (!root.has_filename()) root = root.parent_path();
  // Mapping a letter again replaces its folder and puts its current directory back at the root.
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

// Works in two passes: first the text becomes a list of names from the root, then the list is
// walked through the host folders. Everything but the last name must be an existing directory; a
// missing last name is returned with exists false, for callers that create it.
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
      // Taken out by text alone, before the host is looked at: with "\A\B" current, "..\C" becomes
      // A, C.
      if (!names.empty()) names.pop_back();
      return;
    }
    names.push_back(std::move(name));
  };
  auto split = [&add](std::string_view text) {
    size_t start = 0;
    // i runs one past the end so that the last name is added too; doubled separators give no name.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || IsSeparator(text[i])) {
        if (i > start) add(text.substr(start, i - start));
        start = i + 1;
      }
    }
  };
  // A relative path starts from the current directory of its own drive, so "D:X" uses that of D. A
  // bare "D:" is empty by now and names that directory itself.
  if (dos_path.empty() || !IsSeparator(dos_path.front())) split(drive.current);
  split(dos_path);

  out.host = drive.folder;
  out.exists = true;
  out.directory = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const std::vector<std::string> host_names = HostNames(out.host);
    const std::string* found = FindHostName(host_names, names[i]);
    const std::optional<HostEntry> entry =
        found ? std::optional(Inspect(out.host, *found, drive.folder)) : std::nullopt;
    // Checked for each name on the way, so a link in the middle of a path cannot lead out either.
    if (entry && entry->leaves_drive) throw DosError(err::kPathFileAccessError);
    if (!last && (!entry || !entry->directory)) throw DosError(err::kPathNotFound);
    if (!entry) {
      // Only the last name gets here. "New.txt" becomes new.txt on the host and "\NEW.TXT" in the
      // DOS path.
      out.host /= ToLowerAscii(names[i]);
      out.exists = out.directory = false;
      out.dos.append("\\").append(ToUpperAscii(names[i]));
      break;
    }
    out.host /= entry->name;
    out.directory = entry->directory;
    out.exists = entry->exists;
    out.dos.append("\\").append(ToUpperAscii(entry->name));
  }
  // Also true for a path that climbs back, such as "\A\..".
  out.root = names.empty();
  return out;
}

fs::path Dos::HostPath(std::string_view dos_path) const { return Resolve(dos_path).host; }

std::optional<fs::path> Dos::FindExisting(std::string_view dos_path) const {
  Resolved r = Resolve(dos_path);
  if (!r.exists) return std::nullopt;
  return r.host;
}

// True for files only; a path that cannot be resolved counts as absent instead of throwing.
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
    // Resolve leaves this false for a missing name, so no separate test is needed.
    return Resolve(dos_path).directory;
  } catch (const DosError&) {
    return false;
  }
}

std::string Dos::FullPath(std::string_view dos_path) const {
  const Resolved r = Resolve(dos_path);
  // The root has an empty r.dos and would otherwise come out as "C:" instead of "C:\".
  return std::string{r.drive, ':'} + (r.dos.empty() ? "\\" : r.dos);
}

uintmax_t Dos::FreeBytes(char letter) const {
  std::error_code error;
  const fs::space_info space = fs::space(DriveOf(letter).folder, error);
  // A failed host query reads as a full disk, but an unmapped letter still throws in DriveOf.
  return error ? 0 : space.available;
}

}  // namespace zef
