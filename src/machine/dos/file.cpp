/*
 * Moves bytes between one 16384-byte buffer and a host stream or a device. The buffer holds either
 * unread input or pending output, not both, and base_ is the offset of its first byte; Settle
 * empties it when the direction or the position changes. Reads come in through Refill, writes go
 * out through WritePending and WriteHost. WriteAside must come before Commit, which renames the
 * finished file into place; without that the destructor unlinks it.
 */
#include "machine/dos/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "machine/dos/console.h"
#include "machine/dos/host_error.h"
#include "machine/dos/host_open.h"

namespace zef {

DosFile::DosFile(std::FILE* file, FileMode mode, std::filesystem::path host_path, uint64_t base,
                 bool writable)
    : file_(file), mode_(mode), host_path_(std::move(host_path)), writable_(writable),
      base_(base) {}

DosFile::DosFile(FileDevice device, FileMode mode, std::filesystem::path name)
    : device_(device), mode_(mode), host_path_(std::move(name)), base_(0) {}

DosFile::~DosFile() {
  if (folder_.is_open()) {
    Discard();
  } else {
    try {
      WritePending();
    } catch (const DosError&) {
      // Nothing can be reported from here; Commit has already written what it could.
    }
  }
  if (file_) std::fclose(file_);
}

void DosFile::WriteAside(Descriptor folder, std::string aside, std::string final_name) {
  folder_ = std::move(folder);
  aside_ = std::move(aside);
  final_name_ = std::move(final_name);
}

// An open folder_ marks a file not yet committed, so closing it makes a second call, such as the
// destructor's after a failed Commit, do nothing.
void DosFile::Discard() {
  if (!folder_.is_open()) return;
  ::unlinkat(folder_.get(), aside_.c_str(), 0);
  folder_.Close();
}

void DosFile::Commit(bool durable) {
  try {
    // A write error the caller swallowed still stops the rename here, even when later writes
    // succeeded.
    if (failure_ != 0) throw DosError(failure_);
    Flush();
    if (!folder_.is_open()) return;
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // incomplete data; syncing the folder afterwards makes the rename itself last.
    if (durable && !SyncDescriptor(fileno(file_), host_path_)) throw DosError(err::kDeviceIoError);
    if (::renameat(folder_.get(), aside_.c_str(), folder_.get(), final_name_.c_str()) != 0) {
      ThrowHostError(errno);
    }
  } catch (const DosError&) {
    Discard();
    throw;
  }
  if (durable) SyncDescriptor(folder_.get(), host_path_.parent_path());
  folder_.Close();
}

int DosFile::RefillFromConsole() {
  if (console_ended_) return -1;
  const ConsoleLine line = ReadConsoleDeviceLine();
  // Once ended or cancelled, later refills return -1 without asking the console again.
  console_ended_ = line.ended || line.cancelled;
  cancelled_ = line.cancelled;
  // A cancelled line holds nothing, and a line that has not ended holds at least its CR LF.
  end_ = std::min(line.text.size(), kBufferSize);
  std::memcpy(buffer_, line.text.data(), end_);
  return end_ > 0 ? static_cast<unsigned char>(buffer_[0]) : -1;
}

int DosFile::Refill() {
  if (mode_ == FileMode::Output || mode_ == FileMode::Append) throw DosError(err::kBadFileMode);
  Settle();
  if (device_ == FileDevice::Console) return RefillFromConsole();
  if (device_ == FileDevice::Nul) return -1;
  // Reads and writes share one stream, so its position is set before each transfer; C also
  // requires this when switching between them.
  if (fseeko(file_, static_cast<off_t>(base_), SEEK_SET) != 0) ThrowHostError(errno);
  end_ = std::fread(buffer_, 1, kBufferSize, file_);
  if (end_ == 0 && std::ferror(file_)) {
    std::clearerr(file_);
    throw DosError(err::kDeviceIoError);
  }
  return end_ > 0 ? static_cast<unsigned char>(buffer_[0]) : -1;
}

void DosFile::Settle() {
  WritePending();
  base_ += begin_;
  begin_ = end_ = 0;
}

void DosFile::WritePending() {
  if (pending_ == 0) return;
  const size_t count = pending_;
  // Cleared before writing, so a write that throws is not repeated by the destructor.
  pending_ = 0;
  WriteHost(buffer_, count);
}

void DosFile::WriteHost(const char* bytes, size_t count) {
  if (device_ == FileDevice::Console) ConsoleWrite(std::string_view(bytes, count));
  // Devices have no host offset; base_ just counts the bytes, which Position and Length then
  // report.
  if (device_ != FileDevice::None) {
    base_ += count;
    return;
  }
  if (fseeko(file_, static_cast<off_t>(base_), SEEK_SET) != 0) ThrowHostError(errno);
  if (std::fwrite(bytes, 1, count, file_) != count) {
    // Saved first, since a later library call may change errno.
    const int host_errno = errno;
    std::clearerr(file_);
    failure_ = host_errno == ENOSPC || host_errno == EDQUOT || host_errno == EFBIG
                   ? err::kDiskFull
                   : err::kDeviceIoError;
    throw DosError(failure_);
  }
  base_ += count;
}

void DosFile::Write(std::string_view bytes) {
  if (mode_ == FileMode::Input) throw DosError(err::kBadFileMode);
  if (!writable_) throw DosError(err::kPermissionDenied);
  // Drops read-ahead: with 100 bytes consumed of a buffer read at 0, the write lands at 100.
  if (end_ != 0) Settle();
  // With 16000 pending, 384 more bytes still fit; 385 send the 16000 out first and are then
  // buffered from the start.
  if (pending_ + bytes.size() > kBufferSize) {
    WritePending();
    if (bytes.size() >= kBufferSize) return WriteHost(bytes.data(), bytes.size());
  }
  std::memcpy(buffer_ + pending_, bytes.data(), bytes.size());
  pending_ += bytes.size();
}

void DosFile::Flush() {
  WritePending();
  if (file_ && std::fflush(file_) != 0) throw DosError(err::kDeviceIoError);
}

// At most one of begin_ and pending_ is nonzero, so the sum holds for reading and writing alike.
uint32_t DosFile::Position() { return static_cast<uint32_t>(base_ + begin_ + pending_); }

void DosFile::Seek(uint32_t position) {
  Settle();
  base_ = position;
}

uint32_t DosFile::Length() {
  WritePending();
  if (!file_) return static_cast<uint32_t>(base_);
  struct stat info {};
  if (fstat(fileno(file_), &info) != 0) ThrowHostError(errno);
  return static_cast<uint32_t>(info.st_size);
}

void DosFile::ReadRaw(char* out, size_t count) {
  if (mode_ != FileMode::Binary) throw DosError(err::kBadFileMode);
  while (count > 0) {
    // In a 10-byte file, reading 4 at offset 8 copies 2 bytes, zeroes 2 and leaves the position at
    // 12.
    if (begin_ >= end_ && Refill() < 0) {
      std::memset(out, 0, count);
      base_ += count;
      return;
    }
    const size_t n = std::min(count, end_ - begin_);
    std::memcpy(out, buffer_ + begin_, n);
    begin_ += n;
    out += n;
    count -= n;
  }
}

std::string DosFile::ReadBytes(size_t count) {
  if (count > kMaxReadBytes) throw DosError(err::kOutOfMemory);
  std::string bytes(count, '\0');
  ReadRaw(bytes.data(), count);
  return bytes;
}

uint8_t DosFile::ReadByte() {
  char byte;
  ReadRaw(&byte, 1);
  return static_cast<uint8_t>(byte);
}

int16_t DosFile::ReadInt16() {
  unsigned char b[2];
  ReadRaw(reinterpret_cast<char*>(b), 2);
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}

int32_t DosFile::ReadInt32() {
  unsigned char b[4];
  ReadRaw(reinterpret_cast<char*>(b), 4);
  // Widened to unsigned first, so that shifting the top byte cannot overflow a signed int.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) |
                              (static_cast<uint32_t>(b[3]) << 24));
}

}  // namespace zef
