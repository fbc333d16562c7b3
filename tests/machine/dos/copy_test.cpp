// copy and the redirections as DOS has them, losing nothing: joined files with + and the /A and
// /B modes, a destination among the sources, a file onto itself, and a disk that fills up.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "machine/typist.h"
#include "support/error_of.h"
#include "support/test_machine.h"

namespace zef {
namespace {

using test::ErrorOf;
using test::Shown;

namespace fs = std::filesystem;

class CopyTest : public test::MachineTest {
 protected:
  CopyTest() {
    tm.WriteFile("ZEF/a.txt", std::string("aa\x1a", 3) + "tail");
    tm.WriteFile("ZEF/b.txt", "bb");
    M().dos.ChDir("\\zef");
  }
  std::set<std::string> HostNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tm.disk / "ZEF")) names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(CopyTest, JoinedFilesFollowTheModeOfEachName) {
  const struct {
    const char* line;
    const char* result;  // of c.txt
  } cases[] = {
      // Joining reads each file up to its Ctrl+Z and ends the result with one.
      {"copy a.txt+b.txt c.txt", "aabb\x1a"},
      {"copy a.txt + b.txt c.txt", "aabb\x1a"},
      {"copy /b a.txt+b.txt c.txt", "aa\x1atailbb"},
      {"copy a.txt /b + b.txt c.txt", "aa\x1atailbb"},
      {"copy a.txt /b + b.txt c.txt /a", "aa\x1atailbb\x1a"},
      {"copy a.txt+b.txt c.txt /b", "aabb"},
      {"copy a.txt+b.txt /a c.txt /b", "aabb"},
      {"copy a.txt+nosuch.txt+b.txt c.txt", "aabb\x1a"},
      // One file is copied whole, unless /A says it is text.
      {"copy a.txt c.txt", "aa\x1atail"},
      {"copy /a a.txt c.txt", "aa\x1a"},
      {"copy a.txt /a c.txt /b", "aa"},
  };
  for (const auto& c : cases) {
    fs::remove(tm.disk / "ZEF/c.txt");
    M().dos.Shell(c.line);
    EXPECT_EQ(tm.ReadFile("ZEF/c.txt"), std::string(c.result)) << c.line;
  }
  EXPECT_EQ(Shown("copy a.txt+b.txt c.txt"), "A.TXT\nB.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(Shown("copy nosuch.txt+none.txt c.txt"), "File not found\n        0 file(s) copied\n");
  EXPECT_EQ(Shown("copy a.txt+b.txt c.txt d.txt"), "Too many parameters - d.txt\n");
  EXPECT_EQ(Shown("copy +"), "Required parameter missing\n");
  // Without a destination the others are added to the first.
  M().dos.Shell("copy /b b.txt+a.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/b.txt"), "bbaa\x1atail");
}

TEST_F(CopyTest, ADestinationAmongTheSourcesKeepsItsContentWhereItStands) {
  tm.WriteFile("ZEF/desktop/welcome.zdi", "welcome");
  tm.WriteFile("ZEF/desktop/howto.zdi", "howto");
  tm.WriteFile("ZEF/desktop/zebra.zdi", "zebra");
  EXPECT_EQ(Shown("copy desktop\\*.zdi desktop\\welcome.zdi"),
            "DESKTOP\\HOWTO.ZDI\nDESKTOP\\WELCOME.ZDI\nDESKTOP\\ZEBRA.ZDI\n"
            "Content of destination kept before copy\n        1 file(s) copied\n");
  EXPECT_EQ(tm.ReadFile("ZEF/desktop/welcome.zdi"), "howtowelcomezebra\x1a");
  EXPECT_EQ(tm.ReadFile("ZEF/desktop/howto.zdi"), "howto");
  M().dos.Shell("copy b.txt+a.txt b.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/b.txt"), "bbaa\x1a");
}

TEST_F(CopyTest, AFileIsNeverCopiedOntoItself) {
  tm.WriteFile("ZEF/zef2.ini", "settings");
  EXPECT_EQ(Shown("copy *.ini zef2.ini"), "ZEF2.INI\nFile cannot be copied onto itself\n        0 file(s) copied\n");
  EXPECT_EQ(Shown("copy zef2.ini .\\ZEF2.INI"), "File cannot be copied onto itself\n        0 file(s) copied\n");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "settings");
}

// Files of at most 4096 bytes from here on: writes past it fail as on a full disk.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST_F(CopyTest, AFullDiskLeavesEveryDestinationAsItWas) {
  const std::string hills(10000, 'h');
  tm.WriteFile("ZEF/hills.bmg", hills);
  tm.WriteFile("ZEF/weave.bmg", "weave");
  const std::set<std::string> before = HostNames();
  {
    const FullDisk full;
    EXPECT_EQ(Shown("copy hills.bmg weave.bmg"), "Insufficient disk space\n");
    EXPECT_EQ(Shown("copy hills.bmg new.bmg"), "Insufficient disk space\n");
    EXPECT_EQ(Shown("copy *.bmg joined.bmg"), "HILLS.BMG\nWEAVE.BMG\nInsufficient disk space\n");
    EXPECT_EQ(Shown("type hills.bmg > weave.bmg"), "Insufficient disk space\n");
    EXPECT_EQ(Shown("type hills.bmg >> weave.bmg"), "Insufficient disk space\n");
    EXPECT_EQ(Shown("type hills.bmg > out.txt"), "Insufficient disk space\n");
    // The machine's own writes fail on closing, and the old file stays.
    Dos& dos = M().dos;
    dos.Open("weave.bmg", FileMode::Output, 1);
    const int e = ErrorOf([&] { dos.File(1).Write(hills); });  // the write may fail at once, or only later
    EXPECT_TRUE(e == 0 || e == err::kDiskFull) << e;
    EXPECT_EQ(ErrorOf([&] { dos.Close(1); }), err::kDiskFull) << "the close of a file that did not fit";
  }
  EXPECT_EQ(tm.ReadFile("ZEF/weave.bmg"), "weave");
  EXPECT_EQ(HostNames(), before);  // no partial file, nothing written aside left behind
  M().dos.Shell("copy hills.bmg weave.bmg");
  EXPECT_EQ(tm.ReadFile("ZEF/weave.bmg"), hills);
}

// A destination being written is only its hidden partial: the new name appears when the file
// is whole, so a copy ended half-way leaves no empty file of that name; one never finished
// leaves nothing.
TEST_F(CopyTest, ANewNameAppearsOnlyWhenTheFileIsWhole) {
  const std::set<std::string> before = HostNames();
  for (const bool commit : {false, true}) {
    const std::unique_ptr<DosFile> out = M().dos.OpenFile("new.txt", FileMode::Output);
    out->Write(std::string(40000, 'n'));  // more than one buffer: some of it is on the disk
    out->Flush();
    std::set<std::string> added;
    for (const std::string& name : HostNames()) {
      if (!before.contains(name)) added.insert(name);
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added.begin()->starts_with(".zef-")) << *added.begin();
    EXPECT_EQ(Shown("dir /b new.txt"), "File not found\n");
    if (commit) out->Commit(false);
  }
  EXPECT_EQ(tm.ReadFile("ZEF/new.txt"), std::string(40000, 'n'));
  std::set<std::string> after = before;
  after.insert("new.txt");
  EXPECT_EQ(HostNames(), after);
}

// A file that cannot be written aside gives back every descriptor it took on the way (the
// folder, the old file, the file aside), whichever step failed.
TEST_F(CopyTest, AWriteThatFailsLeavesNoDescriptorOpen) {
  const auto open_descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  tm.WriteFile("ZEF/hills.bmg", std::string(10000, 'h'));
  fs::create_directory(tm.disk / "ZEF/folder.txt");
  Dos& dos = M().dos;
  const auto before = open_descriptors();
  const std::set<std::string> names = HostNames();
  {
    const FullDisk full;
    // Appending copies the old file aside first, which the full disk stops half-way. (Which
    // error that is depends on what the host left in errno: a short write sets none.)
    EXPECT_NE(ErrorOf([&] { dos.OpenFile("hills.bmg", FileMode::Append); }), 0);
    EXPECT_EQ(Shown("type b.txt >> hills.bmg"), "File creation error\n");
  }
  EXPECT_EQ(ErrorOf([&] { dos.OpenFile("folder.txt", FileMode::Output); }), err::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { dos.OpenFile("nosuch\\new.txt", FileMode::Output); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { dos.OpenFile("nosuch.txt", FileMode::Input); }), err::kFileNotFound);
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(HostNames(), names);
  EXPECT_EQ(tm.ReadFile("ZEF/hills.bmg"), std::string(10000, 'h'));
}

}  // namespace
}  // namespace zef
