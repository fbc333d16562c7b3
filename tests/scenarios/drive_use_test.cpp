// A drive as more than one program sees it: a second shell on it is turned away plainly, whatever
// lies in the folder, a killed one hinders nobody and leaves nothing the next start keeps, a
// signal ends a shell cleanly, and a host folder full of what no DOS disk holds still starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "machine/dos/drive_lock.h"
#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Everything under a folder: each name with its kind and permissions, and a file's content or a
// link's target, so that a test sees any change of any file.
std::map<std::string, std::string> Snapshot(const fs::path& top) {
  std::map<std::string, std::string> seen;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
    const fs::file_status status = e.symlink_status();
    std::string& what = seen[fs::relative(e.path(), top).string()];
    what = std::to_string(static_cast<int>(status.type())) + " " + std::to_string(static_cast<int>(status.permissions()));
    if (status.type() == fs::file_type::symlink) what += " -> " + fs::read_symlink(e.path()).string();
    if (status.type() == fs::file_type::regular) what += " " + ReadBytes(e.path());
  }
  return seen;
}

// The hidden partial files and new settings anywhere in the folder.
std::vector<std::string> Leftovers(const fs::path& top) {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
    const std::string name = e.path().filename().string();
    if ((name.starts_with(".zef-") && name != ".zef-lock") || name == "zef2.tmp") found.push_back(e.path().string());
  }
  return found;
}

void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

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
  const auto before = Snapshot(disk);
  const Finished next = Start();
  EXPECT_EQ(next.status, 0) << next.err;
  // The lock was never a file: the drive holds what it held.
  EXPECT_EQ(Snapshot(disk), before);
}

// A lock file of the kind older versions made, turned into whatever else may stand there: it is
// left as it is, neither keeps a shell out nor lets a second one in, and no file it leads to
// changes.
TEST_F(DriveUse, AnOldLockFileOfAnyKindIsNeitherTouchedNorNeeded) {
  const fs::path lock = disk / ".zef-lock", outside = dir / "outside.txt";
  WriteBytes(outside, "outside\n");
  const struct {
    const char* kind;
    void (*make)(const fs::path& lock, const fs::path& disk, const fs::path& outside);
  } cases[] = {
      {"link leading nowhere", [](const fs::path& l, const fs::path& d, const fs::path&) { fs::create_symlink(d / "gone", l); }},
      {"link to the settings", [](const fs::path& l, const fs::path& d, const fs::path&) { fs::create_symlink(d / "zef" / "zef2.ini", l); }},
      {"link out of the drive", [](const fs::path& l, const fs::path&, const fs::path& o) { fs::create_symlink(o, l); }},
      {"folder", [](const fs::path& l, const fs::path&, const fs::path&) { fs::create_directory(l); }},
      {"socket", [](const fs::path& l, const fs::path&, const fs::path&) { MakeSocket(l); }},
      {"FIFO", [](const fs::path& l, const fs::path&, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0644), 0); }},
      {"hard link to the settings", [](const fs::path& l, const fs::path& d, const fs::path&) { fs::create_hard_link(d / "zef" / "zef2.ini", l); }},
      {"hard link out of the drive", [](const fs::path& l, const fs::path&, const fs::path& o) { fs::create_hard_link(o, l); }},
      {"read-only file", [](const fs::path& l, const fs::path&, const fs::path&) {
         WriteBytes(l, "12345\n");
         fs::permissions(l, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    c.make(lock, disk, outside);
    const auto before = Snapshot(dir.path());
    {
      const DriveLock held(disk);
      const Finished second = Start();
      EXPECT_EQ(second.status, 2) << second.err;
      EXPECT_NE(second.err.find("is in use by process " + std::to_string(::getpid())), std::string::npos) << second.err;
      EXPECT_EQ(Snapshot(dir.path()), before);
    }
    const Finished alone = Start();
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(Snapshot(dir.path()), before);
    fs::remove_all(lock);
  }
}

// What a killed shell leaves: partials beside the files it was writing and new settings beside
// the old; the next start takes them away, and nothing else.
TEST_F(DriveUse, LeftoversOfAKilledShellGoAtTheNextStartAndNothingElse) {
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  WriteBytes(outside / ".zef-4", "outside");
  fs::create_directories(disk / "sub" / "deep");
  fs::create_directories(disk / ".hidden");
  fs::create_directories(disk / "held");
  fs::create_directories(disk / "other");
  fs::create_directory_symlink(outside, disk / "out");
  const std::vector<std::string> gone = {"zef/.zef-123456789", "zef/.zef-7", ".zef-0", "sub/deep/.zef-42", "zef/zef2.tmp"};
  const std::vector<std::string> kept = {".zef-lock", ".zef-12a", ".zef-", "held/.zef-5", ".hidden/.zef-3",
                                         "other/zef2.tmp"};  // no settings beside it: it may be all there is
  for (const auto& name : gone) WriteBytes(disk / name, "partial");
  for (const auto& name : kept) WriteBytes(disk / name, "kept");
  fs::create_directory(disk / ".zef-8");                     // a folder
  fs::create_symlink(outside / ".zef-4", disk / ".zef-9");   // a link
  ASSERT_EQ(::mkfifo((disk / "sub" / ".zef-6").c_str(), 0644), 0);
  const auto outside_before = Snapshot(outside);
  {
    // A folder of the drive that another shell holds as its own drive is that shell's.
    const DriveLock other_shell(disk / "held");
    const Finished f = Start();
    ASSERT_EQ(f.status, 0) << f.err;
  }
  for (const auto& name : gone) EXPECT_FALSE(fs::exists(fs::symlink_status(disk / name))) << name;
  for (const auto& name : kept) EXPECT_EQ(ReadBytes(disk / name), "kept") << name;
  for (const char* name : {".zef-8", ".zef-9", "sub/.zef-6"}) EXPECT_TRUE(fs::exists(fs::symlink_status(disk / name))) << name;
  EXPECT_EQ(Snapshot(outside), outside_before);
  EXPECT_TRUE(fs::exists(disk / "zef" / "zef2.ini"));

  // Inside a folder another shell holds, nothing is for this one to take.
  const TempFolder outer;
  const fs::path inner = CopySampleDisk(outer / "disk");
  WriteBytes(inner / ".zef-11", "theirs");
  {
    const DriveLock outer_shell(outer.path());
    const Finished f = RunZef({"--headless", "--drive", "C=" + inner.string(), "--script", (dir / "script.txt").string()});
    ASSERT_EQ(f.status, 0) << f.err;
  }
  EXPECT_EQ(ReadBytes(inner / ".zef-11"), "theirs");
}

// A shell ended by a signal while it writes: SIGTERM, SIGHUP and SIGINT end it cleanly, by that signal and
// with nothing left behind; after SIGKILL the next start cleans up. Either way every file is
// whole, as it was or as it was being written.
TEST_F(DriveUse, AShellKilledWhileItWritesLeavesEveryFileWholeAndNothingBehind) {
  const std::string big(16 << 20, 'b'), old = "the old target\r\n";
  WriteBytes(disk / "big.dat", big);
  const std::string sample_ini = ReadBytes(disk / "zef" / "zef2.ini");
  std::string copies = "wait 0.5\nclick 5 5\nwait 0.3\nclick 30 42\nwait 0.5\n";  // the DOS shell
  std::string settings = "wait 0.5\n";
  for (int i = 0; i < 40; ++i) {
    copies += "type copy \\big.dat \\target.dat\nkey Enter\nwait 0.1\n";
    // Options, a minute more on the saver's page, Ok.
    settings += "click 130 5\nclick 150 23\nwait 0.3\nclick 320 80\nclick 325 140\nclick 390 253\nwait 0.5\n";
  }
  // The settings as Ok writes them: the blank time, one minute longer each time.
  const auto whole_settings = [&](const std::string& ini) {
    const std::string old_line = "blanktime=300\r\n";
    const size_t at = sample_ini.find(old_line);
    const size_t end = ini.find("\r\n", at);
    if (ini == sample_ini || at == std::string::npos || end == std::string::npos) return ini == sample_ini;
    const std::string line = ini.substr(at, end - at);
    return ini.substr(0, at) == sample_ini.substr(0, at) &&
           ini.substr(end + 2) == sample_ini.substr(at + old_line.size()) && line.starts_with("Blanktime= ") &&
           line.find_first_not_of("0123456789", 11) == std::string::npos;
  };
  const struct {
    const char* what;
    const std::string& script;
    fs::path folder;  // where its partials are made
  } writes[] = {{"a copy", copies, disk}, {"a settings write", settings, disk / "zef"}};
  for (const auto& w : writes) {
    for (const int signal : {SIGKILL, SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(w.what) + ", signal " + std::to_string(signal));
      WriteBytes(disk / "target.dat", old);
      WriteBytes(disk / "zef" / "zef2.ini", sample_ini);
      WriteBytes(dir / "writes.txt", w.script + "wait 3600\n");
      Process shell({ZEF_BINARY, "--headless", "--drive", "C=" + disk.string(), "--script", (dir / "writes.txt").string()});
      // The signal comes while a file is being written, or after five seconds if none was seen.
      const auto until = std::chrono::steady_clock::now() + 5s;
      while (Leftovers(w.folder).empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(200us);
      ASSERT_EQ(::kill(shell.pid(), signal), 0);
      const std::optional<int> status = shell.Wait(20s);
      ASSERT_TRUE(status.has_value());
      EXPECT_EQ(*status, 128 + signal) << shell.err();
      if (signal != SIGKILL) {
        EXPECT_EQ(Leftovers(disk), std::vector<std::string>{});
      }
      const Finished next = Start();
      EXPECT_EQ(next.status, 0) << next.err;
      EXPECT_EQ(Leftovers(disk), std::vector<std::string>{});
      const std::string target = ReadBytes(disk / "target.dat");
      EXPECT_TRUE(target == old || target == big) << target.size() << " bytes";
      const std::string ini = ReadBytes(disk / "zef" / "zef2.ini");
      EXPECT_TRUE(whole_settings(ini)) << ini;
    }
  }
}

// The start writes the listing files of the desktop: on a disk with no room (a file size limit of
// nothing, as a full disk refuses every byte) that is error 61, and no empty file stays behind.
TEST_F(DriveUse, AFullDiskAtTheStartIsError61AndLeavesNoFile) {
  const auto before = Snapshot(disk);
  // The limit is the shell's alone: what it says goes through a pipe, which has none.
  const Finished f = RunProgram({"sh", "-c", "(ulimit -f 0; \"$0\" \"$@\" 2>&1; echo \"status $?\") | cat", ZEF_BINARY,
                                 "--headless", "--drive", "C=" + disk.string(), "--script", (dir / "script.txt").string()});
  EXPECT_NE(f.out.find("zef: fatal error 61\n"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("status 3\n"), std::string::npos) << f.out;
  EXPECT_EQ(Snapshot(disk), before);
}

// A drive the shell may not write: its start, which writes the listing files, ends in error 70,
// "Permission denied". Run as an ordinary user, since the superuser writes anywhere.
TEST_F(DriveUse, ADriveTheShellMayNotWriteIsError70) {
  std::vector<std::string> argv;
  if (::geteuid() == 0) {
    const std::optional<fs::path> setpriv = FindInPath("setpriv");
    if (!setpriv) GTEST_SKIP() << "running as root without setpriv to run as another user";
    argv = {setpriv->string(), "--reuid=65534", "--regid=65534", "--clear-groups"};
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    // A system whose folders that user cannot reach (a root of its own made private, say) has
    // nobody to run the program as.
    std::vector<std::string> version = argv;
    version.insert(version.end(), {ZEF_BINARY, "--version"});
    if (RunProgram(version).status != 0) GTEST_SKIP() << "the user nobody cannot run the program here";
  }
  const auto read_only = [](const fs::path& p) { fs::permissions(p, fs::is_directory(p) ? fs::perms(0555) : fs::perms(0444)); };
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(disk)) read_only(e.path());
  read_only(disk);
  const auto before = Snapshot(disk);
  argv.insert(argv.end(), {ZEF_BINARY, "--headless", "--drive", "C=" + disk.string(), "--script", (dir / "script.txt").string()});
  const Finished f = RunProgram(argv);
  EXPECT_EQ(f.status, 3) << f.err;
  EXPECT_NE(f.err.find("zef: fatal error 70\n"), std::string::npos) << f.err;
  EXPECT_EQ(Snapshot(disk), before);
  fs::permissions(disk, fs::perms::owner_write, fs::perm_options::add);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(disk)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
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
