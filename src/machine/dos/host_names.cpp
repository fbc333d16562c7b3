#include "machine/dos/host_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "machine/dos/dos.h"
#include "machine/dos/drive_path.h"
#include "util/ascii_case.h"
#include "util/cp437.h"

namespace zef {

std::optional<std::string> DosNameOf(std::string_view host_name) {
  std::optional<std::string> dos = Cp437FromUtf8(host_name);
  // Only a name that comes back byte for byte is the host's own spelling of it (no overlong or
  // otherwise odd UTF-8), so a DOS name always leads back to the very file it was listed for.
  if (!dos || Cp437ToUtf8(*dos) != host_name) return std::nullopt;
  if (!Fits83(*dos) || !IsDosName(*dos)) return std::nullopt;
  return dos;
}

std::string NewHostName(std::string_view dos_name) { return Cp437ToUtf8(ToLowerAscii(dos_name)); }

std::vector<DosHostName> DosNames(std::vector<std::string> host_names) {
  std::sort(host_names.begin(), host_names.end());
  std::vector<DosHostName> names;
  names.reserve(host_names.size());
  std::unordered_set<std::string> taken;  // the upper-case forms of the names kept
  for (std::string& host : host_names) {
    std::optional<std::string> dos = DosNameOf(host);
    if (!dos || !taken.insert(ToUpperAscii(*dos)).second) continue;
    names.push_back(DosHostName{std::move(host), std::move(*dos)});
  }
  return names;
}

std::optional<std::string> FindHostName(int folder, std::string_view dos_name) {
  // A host name DOS reaches by `dos_name` converts back to a spelling of it that differs only in
  // the case of its ASCII letters; code page 437 takes ASCII bytes to themselves and every other
  // character to bytes above 127, so that name is `spelled` with only ASCII letters changed.
  // Whether DOS can hold a name does not depend on that case: when `spelled` cannot be, none can.
  // Every code page 437 name comes back from UTF-8 byte for byte, so DosNameOf(spelled) is this.
  if (dos_name.find(' ') != std::string_view::npos || !IsDosName(dos_name)) return std::nullopt;
  std::string spelled = Cp437ToUtf8(dos_name);
  // Of the twins the first in byte order stands for all, and upper case comes before lower: a
  // spelling without lower-case letters that is there is the one, with no folder read.
  const bool first_twin =
      std::none_of(spelled.begin(), spelled.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (struct stat info {}; first_twin && ::fstatat(folder, spelled.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return spelled;
  }
  std::string first;
  ReadHostNames(folder, [&](std::string_view name) {
    if (SameIgnoringCase(name, spelled) && (first.empty() || name < first)) first = name;
  });
  if (first.empty()) return std::nullopt;
  return first;
}

}  // namespace zef
