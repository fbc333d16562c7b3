#pragma once
// Host names as DOS sees them: the host spells names in UTF-8, DOS in code page 437. Every
// listing and every lookup of a host folder goes through the names these give, so that what is
// listed is exactly what can be reached.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zef {

struct DosHostName {
  std::string host;  // as it is on the disk, in UTF-8
  std::string dos;   // the same name in code page 437, in the host's case
};

// The code page 437 name a host name stands for, or nothing when DOS cannot hold it: longer
// than 8.3 or with a second dot, a character code page 437 lacks (or bytes that are no UTF-8),
// a blank, a character DOS refuses in a name, a leading or trailing dot, a device name.
std::optional<std::string> DosNameOf(std::string_view host_name);

// The host name a new file gets for a DOS name: lower case, in UTF-8.
std::string NewHostName(std::string_view dos_name);

// The names of one host folder that DOS reaches, sorted by their host bytes. Of names that differ
// only in case, the first in byte order stands for all of them (the one in upper case, when there
// is one) and the others are left out.
std::vector<DosHostName> DosNames(std::vector<std::string> host_names);

// The one of them whose DOS name equals `dos_name` ignoring case, or null.
const DosHostName* FindDosName(const std::vector<DosHostName>& names, std::string_view dos_name);

}  // namespace zef
