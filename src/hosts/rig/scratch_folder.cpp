/*
 * Draws random numbers until create_directory really makes a folder; it returns false for one
 * already there, which is therefore not taken over.
 */
#include "hosts/rig/scratch_folder.h"

#include <random>
#include <string>

namespace zef {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view prefix, const fs::path& parent) {
  std::random_device device;
  const fs::path in = parent.empty() ? fs::temp_directory_path() : parent;
  do path_ = in / (std::string(prefix) + std::to_string(device()));
  while (!fs::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  // A failed removal is ignored, as a destructor must not throw.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace zef
