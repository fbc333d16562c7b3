#pragma once
// The DOS environment is the prompt's to set, and a host program started from the drive gets
// it; these are the variables it never gets, because through them a value typed at the prompt
// would make the host's loader, its C library, a shell or an interpreter run code or read files
// of its choosing.
#include <span>
#include <string_view>

namespace zef {

struct WithheldVariable {
  std::string_view name;  // upper case, as DOS keeps its names
  bool prefix;            // every name that starts so
};

// The whole list, grouped by what would act on them, each group with its reason.
std::span<const WithheldVariable> WithheldVariables();

// True when the variable `name` (upper case) is one of them.
bool IsWithheld(std::string_view name);

}  // namespace zef
