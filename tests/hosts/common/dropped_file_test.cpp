// Files dropped on a host's screen: the DOS names they get, and where on drive C: they go.
#include "hosts/common/dropped_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hosts/rig/scratch_folder.h"
#include "machine/dos/dos.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders first, so a test can name a nested path at once. Binary mode
// keeps "\r\n" and the other bytes as given, and the stream is a temporary, so the file is flushed
// and closed when the statement ends and can be read or copied right after.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The page's tests read the same table, so that both hosts name a file alike.
TEST(DroppedFile, MakesTheDosNamesOfTheSharedTable) {
  std::ifstream table(ZEF_TEST_FIXTURES "/dos_names.tsv");
  ASSERT_TRUE(table) << "no table of DOS names";
  std::string line;
  int cases = 0;
  while (std::getline(table, line)) {
    // Blank lines and those that begin with # are not cases. In the others the host's name runs to
    // the first tab and the wanted DOS name follows it, with "-" for a name that must be refused.
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string host = line.substr(0, tab), wanted = line.substr(tab + 1);
    const DosName made = MakeDosName(host);
    if (wanted == "-") {
      EXPECT_EQ(made.name, "") << host;
      EXPECT_NE(made.refusal, "") << host << ": refused without a reason";
    } else {
      EXPECT_EQ(made.name, wanted) << host;
      EXPECT_EQ(made.refusal, "") << host;
    }
    ++cases;
  }
  // A table with nothing but comments would otherwise pass without a single check.
  EXPECT_GT(cases, 0);
}

// A source folder for the file dropped, and a second folder mapped as drive C:. `dos` is declared
// after both, so it is destroyed before the folders are.
struct Drive {
  ScratchFolder host{"zef-drop-"};
  ScratchFolder disk{"zef-drop-disk-"};
  Dos dos;
  // With a home, zefdir.ini names c:\zef and the desktop already holds one item for the replacing
  // test; without one, C: starts empty.
  explicit Drive(bool with_home = true) {
    if (with_home) {
      Write(disk / "zefdir.ini", "[zefdir]\r\nc:\\zef\r\n");
      fs::create_directories(disk / "zef" / "desktop");
      Write(disk / "zef" / "desktop" / "welcome.zdi", "old item");
    }
    dos.MapDrive('C', disk.path());
  }
  // A small `max` lets a test go past the size limit with a few bytes.
  DropOutcome Drop(const std::string& name, const std::string& bytes, uintmax_t max = kMaxDosFileBytes) {
    Write(host / name, bytes);
    return CopyDroppedFile(dos, host / name, max);
  }
};

// The base name loses its space and is cut to eight letters, the extension to three: "My Picture"
// gives MYPICTUR, "text" gives TEX. Only the .zdi item lands on the desktop.
TEST(DroppedFile, GoesIntoTheHomeOrItsDesktopUnderItsDosName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"My Picture.bmg", "C:\\ZEF\\MYPICTUR.BMG"},
      {"note.zdi", "C:\\ZEF\\DESKTOP\\NOTE.ZDI"},
      {"longfilename.text", "C:\\ZEF\\LONGFILE.TEX"},
  };
  Drive drive;
  for (const auto& [name, dos_path] : cases) {
    const DropOutcome outcome = drive.Drop(name, "bytes of " + name);
    EXPECT_TRUE(outcome.copied) << name << ": " << outcome.message;
    EXPECT_EQ(outcome.dos_path, dos_path) << name;
    EXPECT_NE(outcome.message.find(dos_path), std::string::npos) << outcome.message;
    // Looked up through the drive, so the check does not assume the letter case the file got on
    // the host.
    const auto host = drive.dos.FindExisting(dos_path);
    ASSERT_TRUE(host) << dos_path << " is not on the drive";
    EXPECT_EQ(Read(*host), "bytes of " + name);
  }
}

// The name comes in capitals while the file there is in small letters. Where the host tells the
// two apart, a plain copy would leave two files, which the count of entries catches.
TEST(DroppedFile, ReplacesTheFileOfTheSameDosNameInPlace) {
  Drive drive;
  const DropOutcome outcome = drive.Drop("WELCOME.ZDI", "new item");
  EXPECT_TRUE(outcome.copied) << outcome.message;
  EXPECT_NE(outcome.message.find("in place of"), std::string::npos) << outcome.message;
  EXPECT_EQ(Read(drive.disk / "zef" / "desktop" / "welcome.zdi"), "new item");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(drive.disk / "zef" / "desktop")) ++entries;
  EXPECT_EQ(entries, 1) << "a second file of the same DOS name";
}

// Even a .zdi file goes to the root here, as there is no desktop to hold it.
TEST(DroppedFile, GoesToTheRootWhenZefdirNamesNoHome) {
  Drive drive(false);
  const DropOutcome outcome = drive.Drop("note.zdi", "item");
  EXPECT_TRUE(outcome.copied) << outcome.message;
  EXPECT_EQ(outcome.dos_path, "C:\\NOTE.ZDI");
}

// Each refusal must name the file and give its reason: five bytes against a limit of four must
// quote both numbers.
TEST(DroppedFile, RefusesWhatCannotGoInAndSaysWhy) {
  Drive drive;
  struct Case {
    std::string name, bytes;
    uintmax_t max;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"con.txt", "x", kMaxDosFileBytes, "device"},
      {".profile", "x", kMaxDosFileBytes, "before the dot"},
      {"big.wav", "12345", 4, "5 bytes, more than the 4"},
  };
  for (const Case& c : cases) {
    const DropOutcome outcome = drive.Drop(c.name, c.bytes, c.max);
    EXPECT_FALSE(outcome.copied) << c.name;
    EXPECT_NE(outcome.message.find(c.said), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find(c.name), std::string::npos) << outcome.message;
  }
  fs::create_directories(drive.host / "folder");
  const DropOutcome folder = CopyDroppedFile(drive.dos, drive.host / "folder");
  EXPECT_FALSE(folder.copied);
  EXPECT_NE(folder.message.find("folders"), std::string::npos) << folder.message;
  // A refusal must leave nothing in the home, under the file's own name or a shortened one.
  EXPECT_FALSE(fs::exists(drive.disk / "zef" / "big.wav"));
  EXPECT_FALSE(fs::exists(drive.disk / "zef" / "big.wa"));
}

}  // namespace
}  // namespace zef
