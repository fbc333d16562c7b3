#pragma once
// One open file channel: a host file read or written a byte at a time through a buffer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zef {

enum class FileMode { Input, Output, Append, Binary };

class DosFile {
 public:
  DosFile(std::FILE* file, FileMode mode, std::filesystem::path host_path);
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  FileMode mode() const { return mode_; }
  const std::filesystem::path& host_path() const { return host_path_; }

  // Sequential reading (Input mode): the next byte, or -1 at the end of the file.
  int Peek();
  int Get();
  bool AtEnd();

  // Writing (Output, Append, Binary): errors are 61 (disk full) or 57.
  void Write(std::string_view bytes);
  void Flush();

  // Binary access. Bytes beyond the end of the file read as 0.
  uint32_t Position();  // 0-based
  void Seek(uint32_t position);
  uint32_t Length();
  std::string ReadBytes(size_t count);
  uint8_t ReadByte();
  int16_t ReadInt16();
  int32_t ReadInt32();

 private:
  bool Fill();

  std::FILE* file_;
  FileMode mode_;
  std::filesystem::path host_path_;
  char buffer_[16384];
  size_t begin_ = 0, end_ = 0;
};

}  // namespace zef
