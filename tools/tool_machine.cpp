/*
 * Lets a tool hand a host file to the shell's DOS-style readers, and turns what comes back into
 * words and line numbers. MapFile points a drive letter at the file's folder, or at a scratch
 * folder with a renamed copy, which lives as long as the machine does. The line index, the error
 * texts and the host file helpers need no machine.
 */
#include "tools/tool_machine.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "machine/errors.h"
#include "util/ascii_case.h"

namespace zef::tools {

namespace fs = std::filesystem;

ToolMachine::ToolMachine() : HeadlessRig(Disk::None), shell(FreshShell()) {}

// The copies go before the rig closes the channels: close those on them while they are there.
ToolMachine::~ToolMachine() { machine.dos.CloseAll(); }

// Each call maps `letter` anew, so a name from an earlier call on the same letter then leads into
// the new folder.
std::string ToolMachine::MapFile(const fs::path& file, char letter) {
  const fs::path absolute = fs::absolute(file);
  machine.dos.MapDrive(letter, absolute.parent_path());
  const std::string name = std::string(1, letter) + ":\\" + absolute.filename().string();
  // The name must lead back to this very file: DOS matches without case and refuses some names.
  std::optional<fs::path> found;
  try {
    found = machine.dos.FindExisting(name);
  } catch (const DosError&) {
  }
  std::error_code ec;
  // With an error_code the comparison returns false instead of throwing, so a failed one also
  // leads to the copy.
  if (found && fs::equivalent(*found, absolute, ec)) return name;

  if (!copies_) copies_.emplace("zef-tool-");
  const std::string extension = absolute.extension().string();
  // The size counts the dot: ".bmg" has 4 and is kept, ".jpeg" has 5 and is dropped.
  const std::string plain = "file" + (extension.size() <= 4 ? extension : std::string());
  fs::copy_file(absolute, copies_->path() / plain, fs::copy_options::overwrite_existing);
  machine.dos.MapDrive(letter, copies_->path());
  return std::string(1, letter) + ":\\" + plain;
}

LineIndex::LineIndex(std::string_view bytes) {
  starts_.push_back(0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    // A line end that closes the text starts no further line: "a", CR, LF, "b" gives the starts 0
    // and 3, without the "b" only 0.
    if ((bytes[i] == '\r' || bytes[i] == '\n') && i + 1 < bytes.size()) starts_.push_back(i + 1);
  }
}

int LineIndex::LineOf(uint64_t offset) const {
  return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

std::string ErrorText(int code) {
  switch (code) {
    case err::kIllegalFunctionCall: return "Illegal function call";
    case err::kOverflow: return "Overflow";
    case err::kOutOfMemory: return "Out of memory";
    case err::kSubscriptOutOfRange: return "Subscript out of range";
    case err::kDivisionByZero: return "Division by zero";
    case err::kBadFileNameOrNumber: return "Bad file name or number";
    case err::kFileNotFound: return "File not found";
    case err::kBadFileMode: return "Bad file mode";
    case err::kFileAlreadyOpen: return "File already open";
    case err::kDeviceIoError: return "Device I/O error";
    case err::kDiskFull: return "Disk full";
    case err::kInputPastEnd: return "Input past end of file";
    case err::kBadFileName: return "Bad file name";
    case err::kTooManyFiles: return "Too many files";
    case err::kDeviceUnavailable: return "Device unavailable";
    case err::kPermissionDenied: return "Permission denied";
    case err::kDiskNotReady: return "Disk not ready";
    case err::kPathFileAccessError: return "Path/File access error";
    case err::kPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

std::string ErrorWithText(int code) { return "error " + std::to_string(code) + " (" + ErrorText(code) + ")"; }

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file sets the fail bit on `bytes`, not on `in`, and comes back as an empty string.
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes.str();
}

std::optional<fs::path> FindDiskRoot(const fs::path& file) {
  std::error_code ec;
  fs::path folder = fs::absolute(file, ec).parent_path();
  for (;;) {
    // A folder that cannot be opened gives an empty listing through `ec`, and the climb goes on.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (ToUpperAscii(entry.path().filename().string()) == "ZEFDIR.INI" && entry.is_regular_file(ec))
        return folder;
    }
    if (!folder.has_parent_path() || folder.parent_path() == folder) return std::nullopt;
    folder = folder.parent_path();
  }
}

}  // namespace zef::tools
