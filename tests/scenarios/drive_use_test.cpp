// A drive as more than one program sees it: a second shell on it is turned away plainly, a
// killed one hinders nobody, and a host folder full of what no DOS disk holds still starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "machine/dos/drive_lock.h"
#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

class DriveUse : public ::testing::Test {
 protected:
  DriveUse() : disk(CopySampleDisk(dir / "disk")) { WriteBytes(dir / "script.txt", "wait 1\n"); }
  Finished Start() const {
    return RunZef({"--headless", "--drive", "C=" + disk.string(), "--script", (dir / "script.txt").string()}, {},
                  dir.path());
  }

  TempFolder dir;
  fs::path disk;
};

TEST_F(DriveUse, ASecondShellSaysTheDriveIsInUseAndByWhom) {
  {
    const DriveLock held(disk);
    const Finished second = Start();
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.err.find("is in use by process " + std::to_string(::getpid())), std::string::npos) << second.err;
  }
  EXPECT_EQ(Start().status, 0);
  // The same folder under two letters is one drive of one shell.
  const Finished both = RunZef({"--headless", "--drive", "C=" + disk.string(), "--drive", "D=" + disk.string(),
                                "--script", (dir / "script.txt").string()}, {}, dir.path());
  EXPECT_EQ(both.status, 0) << both.err;
}

TEST_F(DriveUse, ALockThatAKilledShellLeftBehindStopsNobody) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const DriveLock lock(disk);
    (void)::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const Finished blocked = Start();
  EXPECT_EQ(blocked.status, 2);
  EXPECT_NE(blocked.err.find("process " + std::to_string(holder)), std::string::npos) << blocked.err;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(fs::exists(disk / ".zef-lock"));
  const Finished next = Start();
  EXPECT_EQ(next.status, 0) << next.err;
}

TEST_F(DriveUse, ADesktopWithFifosLinksAndOddNamesStillStarts) {
  const fs::path desktop = disk / "zef" / "desktop";
  ASSERT_EQ(::mkfifo((desktop / "x.zdi").c_str(), 0644), 0);
  fs::create_symlink(dir / "gone.zdi", desktop / "out.zdi");
  for (const char* odd : {"a,b.zdi", "cr\r.zdi", "semi;c.zdi", "nul.zdi"}) {
    std::ofstream(desktop / odd) << "[NAME]\r\nodd\r\n";  // no [END]: opening one would be fatal
  }
  const Finished f = Start();
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_FALSE(fs::exists(dir / "gone.zdi"));
}

}  // namespace
}  // namespace zef
