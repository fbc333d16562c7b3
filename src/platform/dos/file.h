#pragma once
// One open file channel: a host file read or written a byte at a time through a buffer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zef {

enum class FileMode { Input, Output, Append, Binary };

// No string of the machine holds more than its conventional memory; a longer binary read is 7.
inline constexpr size_t kMaxReadBytes = 640 * 1024;

class DosFile {
 public:
  // Takes over an unbuffered host file; `base` is where the first read or write happens.
  // `writable` is false for a binary file the host only lets us read (its writes are 70).
  DosFile(std::FILE* file, FileMode mode, std::filesystem::path host_path, uint64_t base = 0,
          bool writable = true);
  ~DosFile();  // writes what is pending, quietly: Close is where write errors are reported
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  FileMode mode() const { return mode_; }
  const std::filesystem::path& host_path() const { return host_path_; }

  // Sequential reading (Input and Binary): the next byte, or -1 at the end of the file. 54 on a
  // file open for Output or Append.
  int Peek() {
    return begin_ < end_ ? static_cast<unsigned char>(buffer_[begin_]) : Refill();
  }
  int Get() {
    if (begin_ < end_) return static_cast<unsigned char>(buffer_[begin_++]);
    const int byte = Refill();
    if (byte >= 0) ++begin_;
    return byte;
  }
  bool AtEnd() { return begin_ >= end_ && Refill() < 0; }
  // The unread bytes already in the buffer, for readers that scan ahead; Skip consumes n of them.
  std::string_view Buffered() const { return {buffer_ + begin_, end_ - begin_}; }
  void Skip(size_t n) { begin_ += n; }

  // Writing (Output, Append, Binary; 54 on Input): errors are 61 (disk full) or 57.
  void Write(std::string_view bytes);
  void Flush();

  // Binary access (54 in the other modes). Bytes beyond the end of the file read as 0 and the
  // position moves on over them.
  uint32_t Position();  // 0-based
  void Seek(uint32_t position);
  uint32_t Length();
  std::string ReadBytes(size_t count);  // 7 beyond kMaxReadBytes
  uint8_t ReadByte();
  int16_t ReadInt16();  // little-endian
  int32_t ReadInt32();

 private:
  static constexpr size_t kBufferSize = 16384;

  int Refill();          // the slow side of Peek: the next byte after reading a new buffer
  void Settle();         // empties the buffer, keeping the position in base_
  void WritePending();
  void WriteHost(const char* bytes, size_t count);  // at base_, which moves on
  void ReadRaw(char* out, size_t count);

  std::FILE* file_;
  FileMode mode_;
  std::filesystem::path host_path_;
  bool writable_;
  uint64_t base_;          // host offset of buffer_[0]
  size_t begin_ = 0, end_ = 0;  // unread bytes buffer_[begin_..end_)
  size_t pending_ = 0;     // bytes buffer_[0..pending_) waiting to be written at base_
  char buffer_[kBufferSize];
};

}  // namespace zef
