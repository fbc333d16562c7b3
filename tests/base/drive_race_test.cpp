// A neighbour of the same user swapping a folder of the drive for a link to a folder outside, as
// fast as it can, while the shell deletes, renames, makes and removes folders, copies, lists,
// writes its settings and starts a program there: nothing outside changes and nothing outside
// is listed, whichever way the folders are walked.
#include <fcntl.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/dir_list.h"
#include "base/settings.h"
#include "base/shell_state.h"
#include "machine/dos/host_open.h"
#include "machine/errors.h"
#include "support/test_shell.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 120;

std::string Numbered(const char* prefix, int i, const char* suffix = "") {
  char name[32];
  std::snprintf(name, sizeof name, "%s%03d%s", prefix, i, suffix);
  return name;
}

void Write(const fs::path& file, std::string_view bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The same names in both folders, so that whatever the shell reaches through a swapped folder
// is there to be harmed; `own` marks what only that folder holds.
void Populate(const fs::path& folder, std::string_view own, std::string_view program) {
  fs::create_directories(folder);
  for (int i = 0; i < kRounds; ++i) {
    Write(folder / Numbered("x", i, ".txt"), own);
    for (const char* letter : {"a", "b", "c"}) Write(folder / (Numbered("w", i) + letter + ".txt"), own);
    Write(folder / Numbered("r", i, ".txt"), own);
    Write(folder / Numbered("c", i, ".txt"), own);
    fs::create_directory(folder / Numbered("d", i));
  }
  Write(folder / "zef2.ini", std::string(own) + "\r\nBlanktime= 30\r\n[end]\r\n");
  Write(folder / "tree.txt", own);
  Write(folder / "dir.txt", own);
  Write(folder / "prog", program);
  fs::permissions(folder / "prog", fs::perms::owner_all);
}

// Every entry under a folder, links not followed: its kind and its content or end.
std::map<std::string, std::string> Digest(const fs::path& folder) {
  std::map<std::string, std::string> digest;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    if (e.is_symlink()) {
      digest[name] = "link " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      digest[name] = "folder";
    } else {
      std::ostringstream bytes;
      bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
      digest[name] = "file " + bytes.str();
    }
  }
  return digest;
}

// The names whose entries differ between two digests.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, what] : before) {
    const auto it = after.find(name);
    if (it == after.end() || it->second != what) changed.push_back(name);
  }
  for (const auto& [name, what] : after) {
    if (!before.contains(name)) changed.push_back(name);
  }
  return changed;
}

// Exchanges two names as fast as it can until told to stop, and counts the exchanges.
class Swapper {
 public:
  Swapper(fs::path a, fs::path b) : a_(std::move(a)), b_(std::move(b)), thread_([this] { Run(); }) {}
  ~Swapper() { Stop(); }
  // Stops, with the names as they were at the start; answers the exchanges made.
  long Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
      if (swaps_ % 2 != 0) Swap();
    }
    return swaps_;
  }

 private:
  bool Swap() { return ::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE) == 0; }
  void Run() {
    while (!stop_) {
      if (Swap()) ++swaps_;
    }
  }
  fs::path a_, b_;
  std::atomic<bool> stop_{false};
  long swaps_ = 0;
  std::thread thread_;
};

class DriveRaceTest : public test::ShellTest, public ::testing::WithParamInterface<bool> {
 protected:
  DriveRaceTest() : outside(tm.disk.string() + "-outside") {
    UseKernelWalk(GetParam());
    Populate(tm.disk / "sub", "inside", "#!/bin/sh\nexit 0\n");
    Populate(outside, "outside", "#!/bin/sh\necho ran >> \"" + (outside / "ran.txt").string() + "\"\n");
    Write(outside / "outonly.txt", "outside");
    fs::create_directory(outside / "outdir");
    fs::create_directory_symlink(outside, tm.disk / "swap");
    M().dos.ChDir("\\sub");  // where the settings and the lister's files are written
  }
  ~DriveRaceTest() override {
    UseKernelWalk(true);
    fs::remove_all(outside);
  }
  static void Run(const std::string& line) {
    try {
      M().dos.Shell(line);
    } catch (const DosError&) {
      // Refused because a link stood in the way: what is wanted here.
    }
  }

  fs::path outside;
};

TEST_P(DriveRaceTest, NothingOutsideIsTouchedOrListedWhileAFolderIsSwappedForALinkOut) {
  const std::map<std::string, std::string> before = Digest(outside);
  std::string listed;
  std::vector<std::string> lister_names;
  long swaps = 0;
  {
    Swapper swapper(tm.disk / "sub", tm.disk / "swap");
    for (int i = 0; i < kRounds; ++i) {
      Run("del \\sub\\" + Numbered("x", i, ".txt"));
      Run("del \\sub\\" + Numbered("w", i, "?.txt"));
      Run("ren \\sub\\" + Numbered("r", i, ".txt") + " " + Numbered("n", i, ".txt"));
      Run("md \\sub\\" + Numbered("m", i));
      Run("rd \\sub\\" + Numbered("d", i));
      Run("copy \\sub\\" + Numbered("c", i, ".txt") + " \\sub\\" + Numbered("k", i, ".txt"));
      Run("dir \\sub /b > \\listed.txt");
      listed += tm.ReadFile("listed.txt");
      try {
        WriteSetting("Blanktime=", " " + std::to_string(i));
      } catch (const DosError&) {
      }
      Run("\\sub\\prog");
      try {
        ListDir("\\sub\\*.*");
        const DirTables& d = S().dir;
        lister_names.insert(lister_names.end(), d.FileNames.begin() + 1, d.FileNames.begin() + 1 + d.FileCount);
        lister_names.insert(lister_names.end(), d.DirNames.begin() + 1, d.DirNames.begin() + 1 + d.DirCount);
      } catch (const DosError&) {
      }
    }
    swaps = swapper.Stop();
  }
  RecordProperty("swaps", std::to_string(swaps));
  EXPECT_GE(swaps, kRounds) << "the folder was hardly ever swapped";
  EXPECT_EQ(Changed(before, Digest(outside)), std::vector<std::string>{});
  EXPECT_EQ(listed.find("OUTONLY"), std::string::npos);
  EXPECT_EQ(listed.find("OUTDIR"), std::string::npos);
  for (const std::string& name : lister_names) {
    EXPECT_NE(name, "outonly.txt");
    EXPECT_NE(name, "outdir");
  }
  // And the shell did act inside meanwhile: the swapping refused some commands, never all.
  int deleted = 0;
  for (int i = 0; i < kRounds; ++i) deleted += !fs::exists(tm.disk / "sub" / Numbered("x", i, ".txt"));
  EXPECT_GT(deleted, 0);
  EXPECT_FALSE(listed.empty());
}

INSTANTIATE_TEST_SUITE_P(Walks, DriveRaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& walk) {
                           return walk.param ? "ByTheKernel" : "FolderByFolder";
                         });

}  // namespace
}  // namespace zef
