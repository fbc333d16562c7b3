#pragma once
// The directory lister: DOS `dir` does the matching, and its bare listings are read back into
// the two global tables of the shell's state.
#include <string>
#include <string_view>

namespace zef {

void ListDir(std::string_view path);

// The file a name stands for: the name itself, or for a name with wildcards the first file the
// last listing found, in the folder the name gives.
std::string FirstListed(const std::string& name);

}  // namespace zef
