/*
 * Checks that a folder tree is put back exactly after it has been changed in many ways. SetUp
 * furnishes a small drive and keeps a text description of it, taken before the snapshot. Each test
 * then reads or changes the tree, calls Restore and describes the tree again, expecting the first
 * text. Restore's answer is tested too: true when something had to be put back, false when nothing
 * had.
 */
#include "hosts/rig/folder_snapshot.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "hosts/rig/scratch_folder.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// Everything a reader of the tree could tell apart, in the order the folders list it.
std::string Describe(const fs::path& path, const std::string& shown = ".") {
  struct stat info {};
  // lstat looks at a link itself, so out.txt is described although its target need not exist.
  if (::lstat(path.c_str(), &info) != 0) return shown + " missing\n";
  std::ostringstream out;
  // The time goes down to nanoseconds because it may be the only trace of a change: f5.txt removed
  // and written again with the same "5" differs in nothing else here. Access times are left out,
  // so reading a file alters no description.
  out << shown << " mode " << std::oct << info.st_mode << std::dec << " mtime " << info.st_mtim.tv_sec << "."
      << info.st_mtim.tv_nsec;
  if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    out << " bytes [" << in.rdbuf() << "]";
  } else if (S_ISLNK(info.st_mode)) {
    out << " to " << fs::read_symlink(path).string();
  }
  out << "\n";
  // A folder its owner may not list and enter is described by its own line only, since iterating
  // over it could throw.
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_IRUSR) && (info.st_mode & S_IXUSR)) {
    // The entries are not sorted, so a tree put back with the same files in another listing order
    // also fails the comparison.
    for (const auto& entry : fs::directory_iterator(path))
      out << Describe(entry.path(), shown + "/" + entry.path().filename().string());
  }
  return out.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next step runs. An existing file is cut to nothing first.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A drive as the fuzz targets furnish one: files, folders, a link out and one in, a FIFO, a
// socket, a read-only file and a folder with an old time.
void Furnish(const fs::path& root) {
  fs::create_directories(root / "zef" / "desktop");
  fs::create_directories(root / "empty");
  Write(root / "zef" / "zef2.ini", "[zef]\r\nbc1=15\r\n[end]\r\n");
  Write(root / "zef" / "desktop" / "howto.zdi", "[NAME]\r\nHow to\r\n[END]\r\n");
  // f0.txt to f19.txt each hold their own number; the change that makes f5.txt again counts on its
  // holding "5".
  for (int n = 0; n < 20; ++n) Write(root / ("f" + std::to_string(n) + ".txt"), std::to_string(n));
  Write(root / "readonly.txt", "keep");
  // The mode is narrowed after the write, as a file with only owner read could not be opened for
  // writing by an ordinary user.
  fs::permissions(root / "readonly.txt", fs::perms::owner_read);
  fs::create_symlink("../outside.txt", root / "out.txt");
  fs::create_symlink("zef2.ini", root / "zef" / "inside.ini");
  ASSERT_EQ(::mkfifo((root / "zef" / "pipe.txt").c_str(), 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (root / "sock.txt").string();
  // copy adds no ending zero; a path strictly shorter than sun_path leaves one from the zeroed
  // address.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  // bind makes the socket's entry in the folder, and that entry stays when the descriptor is
  // closed.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
  // The second time is the modification time, which Describe shows as 1000000.500, so a restore
  // that kept whole seconds only would be caught. It is set last because making entries in zef
  // moves that folder's time on.
  const timespec old[2] = {{1000000, 0}, {1000000, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root / "zef").c_str(), old, 0), 0);
}

// A furnished drive one folder down in a scratch folder, described before its snapshot is made;
// in the temporary folder, and in memory where the system has a tmpfs (as the fuzz targets have
// their drives), whose folders list their entries newest first.
class FolderSnapshotTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (scratch == nullptr) GTEST_SKIP() << GetParam() << " is not there to write in";
    fs::create_directory(root);
    Furnish(root);
    before = Describe(root);
  }

  // An empty parent goes to ScratchFolder unchecked; a named one must be writable and enterable,
  // or the null result makes SetUp skip the test.
  static std::unique_ptr<ScratchFolder> MakeScratch(const fs::path& parent) {
    if (!parent.empty() && ::access(parent.c_str(), W_OK | X_OK) != 0) return nullptr;
    return std::make_unique<ScratchFolder>("zef-snapshot-", parent);
  }

  // Must stay declared before root, whose initialiser reads it: members are initialised in order
  // of declaration.
  std::unique_ptr<ScratchFolder> scratch = MakeScratch(GetParam());
  const fs::path root = scratch ? *scratch / "drive" : fs::path();
  std::string before;
};

INSTANTIATE_TEST_SUITE_P(Folders, FolderSnapshotTest, ::testing::Values("", "/dev/shm"),
                         [](const ::testing::TestParamInfo<const char*>& folder) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "/dev/shm" could not serve as its own.
                           return std::string(*folder.param == '\0' ? "Temporary" : "Memory");
                         });

TEST_P(FolderSnapshotTest, AnUntouchedTreeIsLeftAsItIs) {
  FolderSnapshot snapshot(root);
  // Reading is no change.
  std::ifstream(root / "zef" / "zef2.ini").get();
  (void)Describe(root);
  EXPECT_FALSE(snapshot.Restore());
  EXPECT_EQ(Describe(root), before);
}

struct Change {
  const char* what;
  std::function<void(const fs::path&)> make;
};

TEST_P(FolderSnapshotTest, EveryChangeIsPutBackExactly) {
  const Change changes[] = {
      {"a new file", [](const fs::path& r) { Write(r / "new.txt", "x"); }},
      {"a new file deep down", [](const fs::path& r) { Write(r / "zef" / "desktop" / "new.zdi", "x"); }},
      {"new folders with files", [](const fs::path& r) {
         fs::create_directories(r / "a" / "b");
         Write(r / "a" / "b" / "c.txt", "x");
       }},
      {"a file's bytes", [](const fs::path& r) { Write(r / "zef" / "zef2.ini", "[zef]\r\nbc1=14\r\n[end]\r\n"); }},
      {"a file cut short", [](const fs::path& r) { fs::resize_file(r / "f3.txt", 0); }},
      {"a file removed", [](const fs::path& r) { fs::remove(r / "f0.txt"); }},
      {"a file removed and made again", [](const fs::path& r) {
         fs::remove(r / "f5.txt");
         Write(r / "f5.txt", "5");
       }},
      {"a rename", [](const fs::path& r) { fs::rename(r / "f1.txt", r / "g1.txt"); }},
      {"a rename into a folder", [](const fs::path& r) { fs::rename(r / "f2.txt", r / "zef" / "f2.txt"); }},
      {"a folder renamed", [](const fs::path& r) { fs::rename(r / "zef" / "desktop", r / "zef" / "moved"); }},
      {"a folder removed", [](const fs::path& r) { fs::remove_all(r / "zef"); }},
      {"a mode", [](const fs::path& r) { fs::permissions(r / "f4.txt", fs::perms::owner_read); }},
      {"a read-only file made writable", [](const fs::path& r) {
         fs::permissions(r / "readonly.txt", fs::perms::owner_all);
         Write(r / "readonly.txt", "lost");
       }},
      {"a folder made unreadable with a new file in it", [](const fs::path& r) {
         Write(r / "empty" / "x.txt", "x");
         fs::permissions(r / "empty", fs::perms::none);
       }},
      {"a time", [](const fs::path& r) {
         const timespec times[2] = {{5, 0}, {5, 0}};
         ::utimensat(AT_FDCWD, (r / "f6.txt").c_str(), times, 0);
       }},
      {"a link turned round", [](const fs::path& r) {
         fs::remove(r / "out.txt");
         fs::create_symlink("f7.txt", r / "out.txt");
       }},
      {"the FIFO and the socket replaced by files", [](const fs::path& r) {
         // Both are removed first: opening the FIFO for writing would wait for a reader, and a
         // socket cannot be opened as a file.
         fs::remove(r / "zef" / "pipe.txt");
         fs::remove(r / "sock.txt");
         Write(r / "zef" / "pipe.txt", "x");
         Write(r / "sock.txt", "x");
       }},
      {"many changes in many folders", [](const fs::path& r) {
         for (int n = 0; n < 200; ++n) Write(r / ("many" + std::to_string(n)), "x");
         Write(r / "zef" / "desktop" / "howto.zdi", "");
         fs::remove(r / "zef" / "inside.ini");
       }},
  };
  FolderSnapshot snapshot(root);
  // One snapshot serves every change in turn, as it serves a fuzzer's inputs.
  for (const Change& change : changes) {
    change.make(root);
    // A change that Describe cannot see would let the comparison after Restore pass without
    // proving anything.
    ASSERT_NE(Describe(root), before) << change.what << " is no change";
    EXPECT_TRUE(snapshot.Restore()) << change.what;
    EXPECT_EQ(Describe(root), before) << change.what;
    // Putting files back itself writes to the tree; the snapshot must not take its own work for a
    // new change.
    EXPECT_FALSE(snapshot.Restore()) << "restoring " << change.what << " left work for the next";
  }
}

TEST_P(FolderSnapshotTest, TheFolderItselfRemovedIsMadeAgain) {
  FolderSnapshot snapshot(root);
  fs::remove_all(root);
  EXPECT_TRUE(snapshot.Restore());
  EXPECT_EQ(Describe(root), before);
  Write(root / "zef" / "desktop" / "new.zdi", "x");  // still watched, deep down too
  EXPECT_TRUE(snapshot.Restore());
  EXPECT_EQ(Describe(root), before);
}

}  // namespace
}  // namespace zef
