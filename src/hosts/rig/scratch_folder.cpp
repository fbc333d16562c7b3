#include "hosts/rig/scratch_folder.h"

#include <random>
#include <string>

namespace zef {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::random_device device;
  do path_ = fs::temp_directory_path() / (std::string(prefix) + std::to_string(device()));
  while (!fs::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace zef
