#pragma once
// One open file channel: a host file read or written a byte at a time through a buffer, or one of
// DOS's devices. A file written from its start is written aside and put in place only when it
// is closed, so a write that fails leaves what was there before.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "machine/dos/descriptor.h"

namespace zef {

enum class FileMode { Input, Output, Append, Binary };

// DOS's devices that a machine without printer or serial ports still has: NUL (and CLOCK$,
// which keeps nothing here) swallows writes and reads as empty, CON is the keyboard and screen.
enum class FileDevice { None, Nul, Console };

// No string of the machine holds more than its conventional memory; a longer binary read is
// err::kOutOfMemory.
inline constexpr size_t kMaxReadBytes = 640 * 1024;

class DosFile {
 public:
  // Takes over an unbuffered host file; `base` is where the first read or write happens.
  // `writable` is false for a binary file the host only lets us read (its writes are
  // err::kPermissionDenied).
  DosFile(std::FILE* file, FileMode mode, std::filesystem::path host_path, uint64_t base = 0,
          bool writable = true);
  // A device in place of a host file.
  DosFile(FileDevice device, FileMode mode, std::filesystem::path name);
  // Writes what is pending, quietly: Commit is where write errors are reported. A file written
  // aside and never committed is thrown away.
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // The file is written under the hidden name `aside` in `folder`, to be renamed to
  // `final_name` by Commit; until then the final name is untouched.
  void WriteAside(Descriptor folder, std::string aside, std::string final_name);
  // Writes what is pending and puts a file written aside in place (flushed to the disk first,
  // file and folder, when `durable`). A failed write makes it throw that write's error, and the
  // file that was there stays as it was.
  void Commit(bool durable);
  // True when Ctrl+C ended reading the console.
  bool cancelled() const { return cancelled_; }

  FileMode mode() const { return mode_; }
  const std::filesystem::path& host_path() const { return host_path_; }

  // Sequential reading (Input and Binary): the next byte, or -1 at the end of the file.
  // err::kBadFileMode on a file open for Output or Append.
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

  // Writing (Output, Append, Binary; err::kBadFileMode on Input): errors are err::kDiskFull or
  // err::kDeviceIoError.
  void Write(std::string_view bytes);
  void Flush();

  // Binary access (err::kBadFileMode in the other modes). Bytes beyond the end of the file read
  // as 0 and the position moves on over them.
  uint32_t Position();  // 0-based
  void Seek(uint32_t position);
  uint32_t Length();
  std::string ReadBytes(size_t count);  // err::kOutOfMemory beyond kMaxReadBytes
  uint8_t ReadByte();
  int16_t ReadInt16();  // little-endian
  int32_t ReadInt32();

 private:
  static constexpr size_t kBufferSize = 16384;

  int Refill();          // the slow side of Peek: the next byte after reading a new buffer
  int RefillFromConsole();
  void Discard();        // throws away the file written aside
  void Settle();         // empties the buffer, keeping the position in base_
  void WritePending();
  void WriteHost(const char* bytes, size_t count);  // at base_, which moves on
  void ReadRaw(char* out, size_t count);

  std::FILE* file_ = nullptr;
  FileDevice device_ = FileDevice::None;
  FileMode mode_;
  Descriptor folder_;             // with a file written aside: its folder
  std::string aside_, final_name_;
  int failure_ = 0;               // the error of a write that failed, for Commit
  bool console_ended_ = false, cancelled_ = false;
  std::filesystem::path host_path_;
  bool writable_ = true;
  uint64_t base_;          // host offset of buffer_[0]
  size_t begin_ = 0, end_ = 0;  // unread bytes buffer_[begin_..end_)
  size_t pending_ = 0;     // bytes buffer_[0..pending_) waiting to be written at base_
  char buffer_[kBufferSize];
};

}  // namespace zef
