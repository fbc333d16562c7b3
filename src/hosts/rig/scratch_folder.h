#pragma once
// A fresh folder in the temporary folder, removed with all in it at the end.
#include <filesystem>
#include <string_view>

namespace zef {

class ScratchFolder {
 public:
  // The folder's name is the prefix and a random number; it lies in `parent` (the temporary folder
  // unless given).
  explicit ScratchFolder(std::string_view prefix, const std::filesystem::path& parent = {});
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& inside) const { return path_ / inside; }

 private:
  std::filesystem::path path_;
};

}  // namespace zef
