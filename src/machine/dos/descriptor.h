#pragma once
// A host file descriptor that closes itself, so that no failure on the way leaks one.
#include <utility>

namespace zef {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Leaves errno as it was, so that a failure that closes descriptors on its way out still
  // reports its own cause.
  void Close();
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // Hands the descriptor to a new owner (a FILE, the caller).
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace zef
