#pragma once
// The file between two stages of a pipe, as DOS keeps it: a name of its own on the drive, in the
// folder TEMP names when it names one, else in the root of the current drive; the stage before
// writes it, the stage after reads it, and it is removed when that stage is done.
#include <optional>
#include <string>

namespace zef {

class PipeFile {
 public:
  // Makes the file, empty, under a name of eight hexadecimal digits taken from the clock (the
  // next free one when it is taken); nothing when the drive cannot take it, which the caller
  // says ("Intermediate file error during pipe").
  static std::optional<PipeFile> Create();

  PipeFile(PipeFile&& other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }
  PipeFile& operator=(PipeFile&& other) noexcept;
  PipeFile(const PipeFile&) = delete;
  PipeFile& operator=(const PipeFile&) = delete;
  ~PipeFile() { Remove(); }

  // Its full DOS path: "C:\TEMP\0001A2F3".
  const std::string& name() const { return name_; }

 private:
  explicit PipeFile(std::string name) : name_(std::move(name)) {}
  void Remove() noexcept;  // whatever the stages did to it; a file already gone is no failure

  std::string name_;
};

}  // namespace zef
