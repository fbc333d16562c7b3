#pragma once
// A machine for the tools: the shell's own readers and drawing on the headless rig with no input
// and no sound card, its drives mapped onto the user's folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/shell_state.h"
#include "hosts/rig/headless_rig.h"

namespace zef::tools {

class ToolMachine : public HeadlessRig {
 public:
  // With no drive, and a shell current. BLASTER is left unset: sounds are skipped quietly.
  ToolMachine();
  ~ToolMachine();

  // A DOS name for a host file, on drive `letter` mapped onto its folder; when DOS cannot name
  // the file there, on a copy of it in a scratch folder.
  std::string MapFile(const std::filesystem::path& file, char letter);

  ShellState& shell;

 private:
  std::optional<ScratchFolder> copies_;
};

// Where each line of a text begins, so that a reader's byte position can be told as a line number.
// A line ends with CR LF, a CR alone or a LF alone.
class LineIndex {
 public:
  explicit LineIndex(std::string_view bytes);
  int LineOf(uint64_t offset) const;  // from 1; an offset at or past the end is on the last line
  int count() const { return static_cast<int>(starts_.size()); }

 private:
  std::vector<uint64_t> starts_;
};

// The message of a run-time error code, as a manual of the time gives it: "Input past end of file".
std::string ErrorText(int code);
// "error 62 (Input past end of file)"
std::string ErrorWithText(int code);

std::string ReadHostFile(const std::filesystem::path& path);  // std::runtime_error when unreadable

// The folder of the disk a file lies on: the nearest folder, from the file's own upward, that holds
// zefdir.ini (in any case).
std::optional<std::filesystem::path> FindDiskRoot(const std::filesystem::path& file);

}  // namespace zef::tools
