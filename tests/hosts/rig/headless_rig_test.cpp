#include "hosts/rig/headless_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/rig/scratch_folder.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// What the rig's file helpers write is what DOS finds on drive C:, and the other way round.
void ExpectDriveCIsTheDisk(HeadlessRig& rig) {
  rig.WriteFile("sub/fromhost.txt", "host bytes");
  rig.machine.dos.Open("C:\\SUB\\FROMHOST.TXT", FileMode::Binary, 1);
  EXPECT_EQ(rig.machine.dos.File(1).ReadBytes(10), "host bytes");
  rig.machine.dos.Close(1);
  rig.machine.dos.Open("C:\\SUB\\FROMDOS.TXT", FileMode::Output, 1);
  rig.machine.dos.File(1).Write("dos bytes");
  rig.machine.dos.Close(1);
  EXPECT_EQ(rig.ReadFile("sub/fromdos.txt"), "dos bytes");
  EXPECT_TRUE(rig.Exists("sub"));
  EXPECT_FALSE(rig.Exists("sub/none.txt"));
  EXPECT_EQ(rig.ReadFile("sub/none.txt"), "");
}

TEST(HeadlessRig, AScratchDiskIsDriveCAndGoesWithTheRig) {
  fs::path folder;
  {
    HeadlessRig rig;
    folder = rig.disk;
    ASSERT_TRUE(fs::is_directory(folder));
    ExpectDriveCIsTheDisk(rig);
  }
  EXPECT_FALSE(fs::exists(folder));
}

// A file still open for writing when the rig goes is dropped as a restart drops it: the folder
// keeps what was closed on it, and nothing written aside.
TEST(HeadlessRig, AGivenFolderIsDriveCAndKeepsWhatWasClosedOnIt) {
  const ScratchFolder folder("zef-rig-test-");
  {
    HeadlessRig rig(folder.path());
    EXPECT_EQ(rig.disk, folder.path());
    ExpectDriveCIsTheDisk(rig);
    rig.machine.dos.Open("C:\\OPEN.TXT", FileMode::Output, 2);
    rig.machine.dos.File(2).Write("left open");
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
    names.push_back(fs::relative(entry.path(), folder.path()).generic_string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sub", "sub/fromdos.txt", "sub/fromhost.txt"}));
}

TEST(HeadlessRig, NoDiskMapsNoDrive) {
  HeadlessRig rig(HeadlessRig::Disk::None);
  EXPECT_TRUE(rig.disk.empty());
  EXPECT_FALSE(rig.machine.dos.HasDrive('C'));
  EXPECT_EQ(&M(), &rig.machine);
}

// The captured sound keeps pace with virtual time, however the host moves it on.
TEST(HeadlessRig, CapturedSoundFollowsVirtualTime) {
  HeadlessRig rig(HeadlessRig::Disk::None);
  uint64_t frames = 0;
  rig.CaptureAudio([&frames](const int16_t*, size_t count) { frames += count; });
  rig.host.Delay(250000);
  EXPECT_EQ(frames, AudioOutput::FrameAt(250000));
  rig.host.OnPoll(Poll::Pointer);
  EXPECT_EQ(frames, AudioOutput::FrameAt(250000 + HeadlessHost::kMicrosPerPoll));
}

TEST(ScratchFolder, IsFreshAndGoesWithAllInIt) {
  fs::path first;
  {
    const ScratchFolder folder("zef-rig-test-");
    const ScratchFolder other("zef-rig-test-");
    first = folder.path();
    EXPECT_NE(folder.path(), other.path());
    EXPECT_TRUE(fs::is_empty(folder.path()));
    fs::create_directories(folder / "deep" / "er");
    std::ofstream(folder / "deep" / "er" / "file") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
}

}  // namespace
}  // namespace zef
