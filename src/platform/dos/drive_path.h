#pragma once
// The inside of path resolution, shared by the files, the directories and the listings.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace zef {

struct Dos::Resolved {
  char drive = 'C';
  std::string dos;  // from the root, upper case: "\ZEF\ZEF2.INI"; "" for the root
  std::filesystem::path host;
  bool exists = false;
  bool directory = false;
  bool root = false;
};

struct HostEntry {
  std::string name;
  bool directory = false;
  bool exists = true;         // false for a link to nothing
  bool leaves_drive = false;  // a link whose target lies outside the drive's folder
};

// A host folder's names sorted by bytes; failures to read it are DOS errors.
std::vector<std::string> HostNames(const std::filesystem::path& folder);
// The first of them whose name equals `name` ignoring case, or null.
const std::string* FindHostName(const std::vector<std::string>& names, std::string_view name);
// What one of them is.
HostEntry Inspect(const std::filesystem::path& folder, std::string name,
                  const std::filesystem::path& root);

}  // namespace zef
