#include "machine/dos/pipe_file.h"

#include <cmath>
#include <cstdio>

#include "machine/clock.h"
#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

namespace {

// Tries this many names after the clock's before giving up on the folder.
constexpr int kNameTries = 64;

// The folder the file goes in, ending in "\": TEMP's when it names a directory, else the root of
// the current drive.
std::string PipeFolder() {
  Dos& dos = M().dos;
  std::string temp = dos.Environ("TEMP");
  if (!temp.empty()) {
    try {
      if (dos.IsDirectory(temp)) {
        temp = dos.FullPath(temp);
        if (temp.back() != '\\') temp += '\\';
        return temp;
      }
    } catch (const DosError&) {
    }
  }
  return std::string{dos.current_drive(), ':', '\\'};
}

}  // namespace

std::optional<PipeFile> PipeFile::Create() {
  Dos& dos = M().dos;
  const std::string folder = PipeFolder();
  auto ticks = static_cast<unsigned long>(std::floor(M().clock.Timer() * kTicksPerSecond));
  for (int tries = 0; tries < kNameTries; ++tries, ++ticks) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08lX", ticks & 0xFFFFFFFFul);
    std::string name = folder + digits;
    try {
      if (dos.Entry(name)) continue;  // a file or a folder of that name
      dos.OpenFile(name, FileMode::Output)->Commit(false);
      return PipeFile(std::move(name));
    } catch (const DosError&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

PipeFile& PipeFile::operator=(PipeFile&& other) noexcept {
  if (this != &other) {
    Remove();
    name_ = std::move(other.name_);
    other.name_.clear();
  }
  return *this;
}

void PipeFile::Remove() noexcept {
  if (name_.empty()) return;
  try {
    M().dos.Kill(name_);  // gone already: "File not found", as good as done
  } catch (...) {
    // A drive that refuses leaves the file where DOS too would leave it.
  }
  name_.clear();
}

}  // namespace zef
