// The program as a packager installs it: into a fresh prefix from the build tree, then run from
// there with a home of its own, so neither the source tree's disk nor the user's files take part.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/capture/png.h"
#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempFolder>();
    const auto cmake = FindInPath("cmake");
    if (!cmake) {
      install_ = Finished{-1, "", "no cmake on PATH"};
      return;
    }
    const fs::path build = fs::path(ZEF_BINARY).parent_path();
    install_ = RunProgram({cmake->string(), "--install", build.string(), "--prefix", prefix_->path().string()});
  }
  static void TearDownTestSuite() { prefix_.reset(); }

  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

  static fs::path P(const fs::path& p) { return prefix_->path() / p; }
  // A home with nothing in it: no disk yet and no zef.conf.
  std::vector<std::string> Home() const {
    return {"HOME=" + (home / "home").string(), "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(), "LANG=C", "LC_ALL=C"};
  }

  static std::unique_ptr<TempFolder> prefix_;
  static Finished install_;
  TempFolder home;
};

std::unique_ptr<TempFolder> Installed::prefix_;
Finished Installed::install_;

bool IsPng(const fs::path& file) {
  return fs::is_regular_file(file) && ReadBytes(file).starts_with("\x89PNG\r\n\x1a\n");
}

// Whether a line of TEXT, past its indent, starts with WORD followed by a blank or the line end.
bool StartsALine(const std::string& text, const std::string& word) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, word.size(), word) == 0 &&
        (line.size() == start + word.size() || line[start + word.size()] == ' '))
      return true;
  }
  return false;
}

TEST_F(Installed, ProgramsToolsDesktopEntryAndIcons) {
  const Finished version = RunProgram({P("bin/zef").string(), "--version"}, Home());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "zef " ZEF_VERSION "\n");
  for (const char* tool : {"zef-bmg", "zef-zdi"}) {
    const Finished f = RunProgram({P(fs::path("bin") / tool).string(), "--version"}, Home());
    EXPECT_EQ(f.status, 0) << tool << ": " << f.err;
  }

  // The entry starts the program by its name on PATH and names an icon installed in the theme.
  const std::string entry = ReadBytes(P("share/applications/zef.desktop"));
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
  for (const char* line : {"\nType=Application\n", "\nExec=zef\n", "\nIcon=zef\n", "\nTerminal=false\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  for (const char* size : {"24x24", "48x48", "96x96"})
    EXPECT_TRUE(IsPng(P(fs::path("share/icons/hicolor") / size / "apps/zef.png"))) << size;
}

TEST_F(Installed, ManualPageReadsCleanlyAndCoversEveryOption) {
  const fs::path page = P("share/man/man1/zef.1");
  ASSERT_TRUE(fs::is_regular_file(page));
  const auto man = FindInPath("man");
  if (!man) GTEST_SKIP() << "no man on PATH";

  // man finds the page under the prefix by name, as `man zef` does once the prefix is installed.
  std::vector<std::string> env = Home();
  env.push_back("MANPATH=" + P("share/man").string());
  const Finished where = RunProgram({man->string(), "-w", "zef"}, env);
  EXPECT_EQ(where.status, 0) << where.err;
  EXPECT_EQ(fs::path(where.out.substr(0, where.out.find('\n'))), page);

  env.push_back("MANWIDTH=200");
  const Finished shown = RunProgram({man->string(), "--warnings", "-l", page.string()}, env);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "") << "roff warnings";
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SCRIPT", "KEYS", "FILES", "EXIT STATUS",
                              "EXAMPLES"})
    EXPECT_NE(shown.out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  EXPECT_NE(shown.out.find("zef " ZEF_VERSION), std::string::npos);

  // Every option the program lists, so the page cannot fall behind --help.
  const Finished help = RunProgram({P("bin/zef").string(), "--help"}, Home());
  ASSERT_EQ(help.status, 0);
  std::set<std::string> options;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  --")) options.insert(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_GE(options.size(), 10u) << help.out;
  for (const std::string& option : options)
    EXPECT_TRUE(StartsALine(shown.out, option)) << option << " is not described";
}

TEST_F(Installed, FirstRunCopiesTheInstalledDiskAndShowsTheDesktop) {
  // A file only the installed disk holds shows where the copy came from.
  WriteBytes(P("share/zef/disk/installed.txt"), "from the prefix\r\n");
  WriteBytes(home / "look.txt", "wait 1\nshot first.png\n");
  const Finished run = RunProgram({P("bin/zef").string(), "--headless", "--script", (home / "look.txt").string(),
                                   "--screenshot", (home / "end.png").string()},
                                  Home(), home.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path disk = home / "data/zef/c";
  EXPECT_EQ(ReadBytes(disk / "installed.txt"), "from the prefix\r\n");
  EXPECT_EQ(ReadBytes(disk / "zef/zef2.ini"), ReadBytes(P("share/zef/disk/zef/zef2.ini")));
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(home / "data/zef")) made.push_back(e.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"c"}) << "no half copy left behind";

  // The same desktop as the build tree's program draws on a copy of the sample disk.
  const TempFolder reference;
  const fs::path sample = CopySampleDisk(reference / "disk");
  WriteBytes(reference / "look.txt", "wait 1\nshot first.png\n");
  const Finished built = RunZef({"--headless", "--drive", "C=" + sample.string(), "--script",
                                 (reference / "look.txt").string()},
                                Home(), reference.path());
  ASSERT_EQ(built.status, 0) << built.err;
  const std::vector<uint8_t> shot = ReadPngIndices(home / "first.png");
  EXPECT_EQ(shot, ReadPngIndices(reference / "first.png"));
  EXPECT_EQ(ReadPngIndices(home / "end.png"), shot);
  ASSERT_EQ(shot.size(), 640u * 350u);
  EXPECT_EQ(shot[5 * 640 + 300], 7) << "the light-grey menu bar";

  // A second run keeps the user's disk as it is.
  fs::remove(disk / "installed.txt");
  const Finished again =
      RunProgram({P("bin/zef").string(), "--headless", "--script", (home / "look.txt").string()}, Home(), home.path());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(fs::exists(disk / "installed.txt"));
}

}  // namespace
}  // namespace zef::test
