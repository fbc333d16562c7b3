#include "machine/dos/host_names.h"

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

const DosHostName* FindDosName(const std::vector<DosHostName>& names, std::string_view dos_name) {
  const auto it = std::find_if(names.begin(), names.end(), [dos_name](const DosHostName& n) {
    return SameIgnoringCase(n.dos, dos_name);
  });
  return it == names.end() ? nullptr : &*it;
}

}  // namespace zef
