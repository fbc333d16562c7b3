// The host descriptor that closes itself: it closes what it holds exactly once, hands it over
// when released or moved, and never disturbs the errno of the failure that closes it.
#include "machine/dos/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace zef {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Both ends of a fresh pipe: two descriptors that are surely open.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  int ends[2] = {-1, -1};
};

TEST(Descriptor, ClosesWhatItHoldsWhenItGoes) {
  const Pipe pipe;
  {
    const Descriptor read_end(pipe.ends[0]);
    Descriptor write_end(pipe.ends[1]);
    EXPECT_TRUE(read_end.is_open());
    write_end.Close();
    EXPECT_FALSE(write_end.is_open());
    EXPECT_FALSE(IsOpen(pipe.ends[1]));
    EXPECT_TRUE(IsOpen(pipe.ends[0]));
  }
  EXPECT_FALSE(IsOpen(pipe.ends[0]));
}

TEST(Descriptor, ResetClosesTheOldOneAndHoldsTheNew) {
  const Pipe pipe;
  {
    Descriptor held(pipe.ends[0]);
    held.Reset(pipe.ends[1]);
    EXPECT_FALSE(IsOpen(pipe.ends[0]));
    EXPECT_EQ(held.get(), pipe.ends[1]);
  }
  EXPECT_FALSE(IsOpen(pipe.ends[1]));
}

TEST(Descriptor, ReleasingOrMovingHandsItOverOpen) {
  const Pipe pipe;
  int released = -1;
  {
    Descriptor first(pipe.ends[0]);
    Descriptor second(std::move(first));
    EXPECT_FALSE(first.is_open());
    EXPECT_EQ(second.get(), pipe.ends[0]);
    Descriptor third;
    third = std::move(second);
    EXPECT_FALSE(second.is_open());
    released = third.Release();
    EXPECT_FALSE(third.is_open());
  }
  EXPECT_EQ(released, pipe.ends[0]);
  EXPECT_TRUE(IsOpen(released));
  ::close(pipe.ends[0]);
  ::close(pipe.ends[1]);
}

TEST(Descriptor, ClosingKeepsTheErrnoOfTheFailure) {
  const Pipe pipe;
  Descriptor held(pipe.ends[0]);
  Descriptor other(pipe.ends[1]);
  other.Close();
  // Closing a descriptor that is already gone fails with EBADF: that must not reach errno.
  Descriptor stale(pipe.ends[1]);
  errno = ENOSPC;
  stale.Close();
  EXPECT_EQ(errno, ENOSPC);
  held.Close();
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
}  // namespace zef
