// What a drive lets through from its host folder and what it keeps out: links that lead out or
// nowhere, FIFOs, sockets and device nodes, names DOS could not hold, the read-only attribute,
// the run bit, and DOS's device names.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/dos/host_open.h"
#include "machine/errors.h"
#include "machine/typist.h"
#include "support/error_of.h"
#include "support/test_machine.h"

namespace zef {
namespace {

using test::ErrorOf;
using test::Shown;

namespace fs = std::filesystem;

// Drive C: with \ZEF current and a folder beside the drive that it must never reach.
class DriveFenceTest : public test::MachineTest {
 protected:
  // The outside folder must exist from the start, since the tests later ask whether it is still
  // empty. ChDir comes last because \ZEF only exists once a file has been written into it.
  DriveFenceTest() : outside(tm.disk.string() + "-outside") {
    fs::create_directories(outside);
    tm.WriteFile("ZEF/zef2.ini", "ini");
    tm.WriteFile("zefdir.ini", "[zefdir]\r\nc:\\zef\r\n");
    M().dos.ChDir("\\zef");
  }
  // The folder is a sibling of the drive's folder and so needs a removal of its own.
  ~DriveFenceTest() override { fs::remove_all(outside); }
  static Dos& dos() { return M().dos; }
  // Returns the names in the order and spelling that Match gives; callers compare whole vectors,
  // so an extra entry or a changed order fails the test.
  std::vector<std::string> Listed(std::string_view pattern) const {
    std::vector<std::string> names;
    for (const DirEntry& e : dos().Match(pattern)) names.push_back(e.name);
    return names;
  }
  fs::path zef() const { return tm.disk / "ZEF"; }
  // Clears the write bits of owner, group and others together, which the drive shows as the DOS
  // read-only attribute.
  void ReadOnly(std::string_view relative) const {
    fs::permissions(tm.disk / relative, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::perms Perms(std::string_view relative) const { return fs::status(tm.disk / relative).permissions(); }

  fs::path outside;
};

// On a POSIX host, opening a dangling link with O_CREAT creates its target, so a link to a missing
// file could let a write escape from the drive. The links cover an absolute target, a relative one
// that climbs out, and a loop with no end.
TEST_F(DriveFenceTest, ALinkToNothingOutsideIsRefusedForWritingAsForReading) {
  fs::create_symlink(outside / "made.txt", zef() / "dangle.txt");
  // From ZEF, "../.." is the folder that holds the drive's folder, so a write that got through
  // would create nowhere.txt beside the drive.
  fs::create_symlink("../../nowhere.txt", zef() / "rel.txt");
  fs::create_symlink("loop.txt", zef() / "loop.txt");
  for (const char* line : {"echo x > dangle.txt", "echo x >> DANGLE.TXT", "copy zef2.ini dangle.txt",
                           "copy \\zefdir.ini rel.txt", "echo x > loop.txt"}) {
    M().dos.Shell(line);
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(tm.disk.parent_path() / "nowhere.txt"));
  for (const char* name : {"dangle.txt", "rel.txt", "loop.txt"}) {
    for (const FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append, FileMode::Binary}) {
      EXPECT_EQ(ErrorOf([&] { dos().OpenFile(name, mode); }), err::kPathFileAccessError) << name;
    }
    // The refused writes must not replace the link with a plain file either.
    EXPECT_TRUE(fs::is_symlink(zef() / name)) << name;
  }
  EXPECT_EQ(Listed("*.*"), (std::vector<std::string>{"zef2.ini"}));
}

// The second link has to be followed step by step: near leads to data, ".." from there is the
// drive's root, and ZEF/zef2.ini is found. Merely striking out "near/.." as text would give
// ZEF/ZEF/zef2.ini, which does not exist.
TEST_F(DriveFenceTest, ALinkThatEndsInsideIsFollowedAndStaysALink) {
  fs::create_directories(tm.disk / "data");
  fs::create_symlink("../data", zef() / "near");
  fs::create_symlink("near/../ZEF/zef2.ini", zef() / "same.ini");
  // There is no space before the redirection, as it would become part of the written text.
  M().dos.Shell("echo fresh> same.ini");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "fresh\r\n");
  EXPECT_TRUE(fs::is_symlink(zef() / "same.ini"));
  M().dos.Shell("copy same.ini near\\copied.txt");
  EXPECT_EQ(tm.ReadFile("data/copied.txt"), "fresh\r\n");
  EXPECT_EQ(Listed("near\\*.*"), (std::vector<std::string>{"copied.txt"}));
}

// OpenBeneath is called directly here, without the path resolution that normally goes first. It
// must refuse links by itself, whether the link is a folder on the way or the last component, and
// even if the target does not exist.
TEST_F(DriveFenceTest, OpeningBeneathTheDriveNeverFollowsALinkInThePath) {
  const fs::path root = fs::canonical(tm.disk);
  fs::create_directory_symlink(outside, root / "ZEF" / "desk");
  fs::create_symlink(outside / "new.txt", root / "ZEF" / "file.txt");
  for (const fs::path& path : {root / "ZEF" / "desk" / "new.txt", root / "ZEF" / "file.txt"}) {
    errno = 0;
    EXPECT_EQ(OpenBeneath(root, path, O_WRONLY | O_CREAT, 0644), -1) << path;
    // Both codes are accepted: a host may report a link it was told not to follow as ELOOP, or as
    // ENOTDIR where a folder was required.
    EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << path;
  }
  // A path that does not lie below the root is refused too.
  EXPECT_EQ(OpenBeneath(root, root.parent_path() / "x", O_RDONLY), -1);
  EXPECT_TRUE(fs::is_empty(outside));
  // The counterpart: an ordinary file inside the drive opens, and the caller owns the descriptor
  // and closes it.
  const int fd = OpenBeneath(root, root / "ZEF" / "zef2.ini", O_RDONLY);
  EXPECT_GE(fd, 0);
  ::close(fd);
}

// Opening a FIFO for reading normally blocks until a writer appears, so a drive that treated one
// as a file could hang the program. Such entries have to be recognised before any plain open.
TEST_F(DriveFenceTest, OnlyPlainFilesAndFoldersAreFilesOfTheDrive) {
  ASSERT_EQ(::mkfifo((zef() / "pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((zef() / "x.zdi").c_str(), 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (zef() / "sock.txt").string();
  // The path must be shorter than the address field, so that a zero byte from the initialisation
  // remains behind it.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
  // Creating a device node usually needs privileges, so a failure is accepted and the node is only
  // tested where it could be made.
  const bool device = ::mknod((zef() / "null.txt").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  // This link stays inside the drive, so only the kind of its target can rule it out.
  fs::create_symlink("pipe.txt", zef() / "topipe.txt");

  EXPECT_EQ(Listed("*.*"), (std::vector<std::string>{"zef2.ini"}));
  std::vector<std::string> names = {"pipe.txt", "x.zdi", "sock.txt", "topipe.txt"};
  if (device) names.push_back("null.txt");
  for (const std::string& name : names) {
    EXPECT_FALSE(dos().Exists(name)) << name;
    // For input the entry counts as missing. Binary mode would create a missing file, but the name
    // is taken on the host, so it reports an access error instead.
    EXPECT_EQ(ErrorOf([&] { dos().OpenFile(name, FileMode::Input); }), err::kFileNotFound) << name;
    EXPECT_EQ(ErrorOf([&] { dos().OpenFile(name, FileMode::Binary); }), err::kPathFileAccessError) << name;
    EXPECT_EQ(Shown("type " + name), "File not found\n") << name;
    EXPECT_EQ(Shown("echo x > " + name), "File creation error\n") << name;
  }
  EXPECT_EQ(Shown("dir /b *.zdi"), "File not found\n");
  // The redirection above must not have replaced the FIFO with a file.
  EXPECT_TRUE(fs::is_fifo(zef() / "pipe.txt"));
}

// Such files can exist on the host, but DOS could not address them: a trailing dot, for example,
// is dropped when a path is resolved, so "trail." would never be found under its own name. They
// are left out of listings, and typing a forbidden character is a bad name even though the host
// has that file.
TEST_F(DriveFenceTest, NamesDosCannotHoldAreLeftOutAndRefused) {
  const std::vector<std::string> odd = {"a,b.zdi", "semi;c.zdi", "cr\r.zdi", "q\"uote.zdi", "plus+.zdi",
                                        "[br].zdi", "eq=.zdi",   "nul.zdi", "con",        "aux.txt",
                                        "trail.",   ".hidden.zdi", "tab\t.zdi"};
  for (const std::string& name : odd) tm.WriteFile("ZEF/desktop/" + name, "x");
  tm.WriteFile("ZEF/desktop/good.zdi", "x");
  EXPECT_EQ(Listed("desktop\\*.*"), (std::vector<std::string>{"good.zdi"}));
  M().dos.Shell("dir desktop\\*.zdi /b /a-d > dir.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/dir.txt"), "GOOD.ZDI\r\n");
  for (const char* name : {"desktop\\a,b.zdi", "desktop\\semi;c.zdi", "desktop\\plus+.zdi", "desktop\\[br].zdi",
                           "desktop\\cr\r.zdi"}) {
    EXPECT_EQ(ErrorOf([&] { dos().OpenFile(name, FileMode::Input); }), err::kBadFileName) << name;
  }
}

// A host superuser is not stopped by missing write bits, so the refusal has to come from the DOS
// layer and not from a failing host call.
TEST_F(DriveFenceTest, TheReadOnlyAttributeHoldsWhoeverRunsTheProgram) {
  tm.WriteFile("ZEF/ro.txt", "kept");
  tm.WriteFile("ZEF/other.txt", "other");
  ReadOnly("ZEF/ro.txt");
  EXPECT_EQ(Shown("dir /b /ar"), "RO.TXT\n");
  // "del *.txt" also matches the writable other.txt, which must survive along with the read-only
  // file, as the content check below confirms.
  for (const char* line : {"del ro.txt", "del *.txt", "ren ro.txt new.txt", "copy other.txt ro.txt", "echo x > ro.txt",
                           "echo x >> ro.txt"}) {
    EXPECT_EQ(Shown(line), "Access denied\n") << line;
  }
  EXPECT_EQ(tm.ReadFile("ZEF/ro.txt"), "kept");
  EXPECT_EQ(tm.ReadFile("ZEF/other.txt"), "other");
  for (const FileMode mode : {FileMode::Output, FileMode::Append}) {
    EXPECT_EQ(ErrorOf([&] { dos().OpenFile("ro.txt", mode); }), err::kPathFileAccessError);
  }
  EXPECT_EQ(ErrorOf([] { dos().Rename("other.txt", "ro.txt"); }), err::kPathFileAccessError);
  // Binary mode differs from output and append: a read-only file opens and can be read, and only
  // the write fails.
  const auto binary = dos().OpenFile("ro.txt", FileMode::Binary);
  EXPECT_EQ(binary->ReadBytes(4), "kept");
  EXPECT_EQ(ErrorOf([&] { binary->Write("x"); }), err::kPermissionDenied);
  EXPECT_EQ(tm.ReadFile("ZEF/ro.txt"), "kept");
}

// The four files become a redirection target, an append target, a copy source and a renamed file.
// Only the rename leaves the content alone and may keep the run bit.
TEST_F(DriveFenceTest, TextWrittenByDosCommandsNeverCarriesTheRunBit) {
  tm.WriteFile("ZEF/tool.sh", "#!/bin/sh\n");
  tm.WriteFile("ZEF/prog.sh", "#!/bin/sh\n");
  tm.WriteFile("ZEF/app.sh", "#!/bin/sh\n");
  tm.WriteFile("ZEF/keep.sh", "#!/bin/sh\n");
  for (const char* name : {"ZEF/tool.sh", "ZEF/prog.sh", "ZEF/app.sh", "ZEF/keep.sh"}) {
    fs::permissions(tm.disk / name, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
  }
  M().dos.Shell("echo x > tool.sh");
  M().dos.Shell("echo x >> prog.sh");
  M().dos.Shell("copy app.sh copy.sh");
  // This has to follow the copy made from app.sh, which needs its source still runnable. Now
  // app.sh is the target and must lose the bit itself.
  M().dos.Shell("copy zef2.ini app.sh");
  M().dos.Shell("ren keep.sh kept.sh");
  const fs::perms run = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (const char* name : {"ZEF/tool.sh", "ZEF/prog.sh", "ZEF/copy.sh", "ZEF/app.sh"}) {
    EXPECT_EQ(Perms(name) & run, fs::perms::none) << name;
    // Only the run bits may go; a file left without owner write permission would count as
    // read-only afterwards.
    EXPECT_NE(Perms(name) & fs::perms::owner_write, fs::perms::none) << name;
  }
  // The space before the redirection belongs to the echoed text, hence "x " in the result.
  EXPECT_EQ(tm.ReadFile("ZEF/prog.sh"), "#!/bin/sh\nx \r\n");
  // A program the user made runnable, merely renamed, stays so.
  EXPECT_NE(Perms("ZEF/kept.sh") & fs::perms::owner_exec, fs::perms::none);
}

// A device name keeps its meaning behind a folder, with an extension and in either case. Nothing
// written to one may turn up as a host file, which the listings at the end check.
TEST_F(DriveFenceTest, DeviceNamesAreDevicesInEveryFolderWithAnyExtension) {
  tm.WriteFile("ZEF/a.txt", "aaa");
  fs::create_directories(zef() / "desktop");
  for (const char* line : {"echo x > nul", "echo x > NUL.TXT", "echo x > desktop\\nul.zdi", "copy a.txt nul",
                           "copy a.txt c:\\nul.dat", "echo x > clock$", "dir > nul", "type nul"}) {
    // Searching for "rror" finds both "Error" and "error".
    EXPECT_EQ(Shown(line).find("rror"), std::string::npos) << line;
  }
  // The file has no line end, so the message of the copy follows directly after its text.
  EXPECT_EQ(Shown("copy a.txt con"), "aaa        1 file(s) copied\n");
  EXPECT_EQ(Shown("echo shown> con.txt"), "shown\n");
  // A machine without printer or serial ports: the question, asked again after Retry.
  test::TypeSteps(tm.host, {{"", "ra"}});
  EXPECT_EQ(Shown("echo x > prn"), "Write fault error writing device PRN\nAbort, Retry, Ignore, Fail?r\n"
                                   "Write fault error writing device PRN\nAbort, Retry, Ignore, Fail?a\n");
  test::TypeSteps(tm.host, {{"", "f"}});
  EXPECT_EQ(Shown("type aux"), "Read fault error reading device AUX\nAbort, Retry, Ignore, Fail?f\n");
  // After Ignore the copy goes no further here: no count of copied files is shown.
  test::TypeSteps(tm.host, {{"", "i"}});
  EXPECT_EQ(Shown("copy a.txt lpt1"), "Write fault error writing device LPT1\nAbort, Retry, Ignore, Fail?i\n");
  // Programs that open a device themselves get an error code and no question on the screen.
  for (const char* device : {"PRN", "AUX", "COM1", "COM4", "LPT1", "LPT3", "lpt2.txt"}) {
    EXPECT_EQ(ErrorOf([&] { dos().OpenFile(device, FileMode::Output); }), err::kDeviceUnavailable) << device;
  }
  // NUL is at its end from the first read.
  EXPECT_EQ(dos().OpenFile("desktop\\nul.txt", FileMode::Input)->Get(), -1);
  EXPECT_EQ(ErrorOf([] { dos().Rename("a.txt", "con.txt"); }), err::kPathFileAccessError);
  EXPECT_EQ(Listed("*.*"), (std::vector<std::string>{"a.txt", "desktop", "zef2.ini"}));
  EXPECT_TRUE(fs::is_empty(zef() / "desktop"));
  EXPECT_EQ(Listed("\\*.*"), (std::vector<std::string>{"ZEF", "zefdir.ini"}));
}

// The end mark is shown as ^Z but not stored, and neither is the Enter typed after it, so the file
// ends in "second" without a line end. In the second copy the mark stands on a line of its own,
// and the file ends with the line before it.
TEST_F(DriveFenceTest, CopyConReadsTheKeyboardUpToCtrlZOrF6) {
  test::TypeSteps(tm.host, {{"", "first\r"}, {"", std::string("second\x1a") + "\r"}});
  EXPECT_EQ(Shown("copy con x.txt"), "first\nsecond^Z\n        1 file(s) copied\n");
  EXPECT_EQ(tm.ReadFile("ZEF/x.txt"), "first\r\nsecond");
  test::TypeSteps(tm.host, {{"", "line\r"}, {"", test::ExtendedKey(0x40) + "\r"}});
  M().dos.Shell("copy con y.txt");
  EXPECT_EQ(tm.ReadFile("ZEF/y.txt"), "line\r\n");
  // Ctrl+C gives up the copy: nothing is made.
  test::TypeSteps(tm.host, {{"", "text\r\x03"}});
  // Even the line already completed with Enter must not reach the disk.
  M().dos.Shell("copy con z.txt");
  EXPECT_FALSE(tm.Exists("ZEF/z.txt"));
}

}  // namespace
}  // namespace zef
