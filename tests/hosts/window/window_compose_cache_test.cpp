/*
 * Checks which folder, if any, is chosen for the compose cache. The tests fill a map that stands
 * in for the environment and make folders under a root of their own, then ask Folder for the
 * choice, so the user's real settings and caches play no part.
 */
#include "hosts/window/window_compose_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace zef {
namespace {

namespace fs = std::filesystem;

class ComposeCacheTest : public ::testing::Test {
 protected:
  // The test's name keeps the tests' folders apart, and anything left under the same name is
  // cleared first.
  void SetUp() override {
    root = fs::temp_directory_path() / ("zef-compose-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "home");
  }
  void TearDown() override { fs::remove_all(root); }

  // The lookup answers null for an unset name, as getenv does.
  std::optional<fs::path> Folder(bool privileged = false) const {
    return ComposeCacheFolder(
        [this](const char* name) -> const char* {
          const auto found = env.find(name);
          return found == env.end() ? nullptr : found->second.c_str();
        },
        privileged, root / "system-cache");
  }

  fs::path root;
  std::map<std::string, std::string> env;
};

TEST_F(ComposeCacheTest, KeptInTheUsersCacheFolder) {
  env["HOME"] = (root / "home").string();
  EXPECT_EQ(Folder(), root / "home" / ".cache" / "zef2" / "compose");
  env["XDG_CACHE_HOME"] = (root / "cache").string();
  EXPECT_EQ(Folder(), root / "cache" / "zef2" / "compose");
  env["XDG_CACHE_HOME"] = "relative/cache";  // counts as unset
  EXPECT_EQ(Folder(), root / "home" / ".cache" / "zef2" / "compose");
}

// Each reason for having no folder is set up alone and undone before the next, so an empty answer
// has one cause. The last two leave no absolute HOME to fall back on.
TEST_F(ComposeCacheTest, NoneWhereLibX11HasOneOrKeepsNone) {
  env["HOME"] = (root / "home").string();
  EXPECT_EQ(Folder(/*privileged=*/true), std::nullopt);

  env["XCOMPOSECACHE"] = (root / "chosen").string();
  EXPECT_EQ(Folder(), std::nullopt);
  env.erase("XCOMPOSECACHE");

  fs::create_directories(root / "home" / ".compose-cache");
  EXPECT_EQ(Folder(), std::nullopt);
  fs::remove(root / "home" / ".compose-cache");

  fs::create_directories(root / "system-cache");
  EXPECT_EQ(Folder(), std::nullopt);
  fs::remove(root / "system-cache");

  env["HOME"] = "not/absolute";
  EXPECT_EQ(Folder(), std::nullopt);
  env.erase("HOME");
  EXPECT_EQ(Folder(), std::nullopt);
}

}  // namespace
}  // namespace zef
