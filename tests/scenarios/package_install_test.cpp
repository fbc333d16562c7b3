// The set-up commands' install of missing packages, run with stand-ins for dpkg-query and
// apt-get: the stand-in apt-get fails as the real one does while another package manager holds
// its lock (here a lock file that the test holds with flock).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each call appends its arguments and an outcome word to the log, which is what the tests compare.
// The unknown-package branch comes before the lock check and answers to install alone, so an
// update in the same test still goes through the lock. The flock -n call fails at once when
// someone else has the lock; otherwise it lets go again as soon as true ends.
constexpr const char* kFakeAptGet = R"sh(#!/bin/sh
if [ -n "$ZEF_FAKE_UNKNOWN" ] && [ "$1" = install ]; then
  echo "$* unknown" >> "$ZEF_FAKE_LOG"
  echo "E: Unable to locate package $ZEF_FAKE_UNKNOWN" >&2
  exit 100
fi
if ! flock -n "$ZEF_FAKE_LOCK" true; then
  echo "$* locked" >> "$ZEF_FAKE_LOG"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
echo "$* ok" >> "$ZEF_FAKE_LOG"
)sh";

class PackageInstall : public ::testing::Test {
 protected:
  PackageInstall() {
    fs::create_directories(bin);
    Tool("apt-get", kFakeAptGet);
    Tool("dpkg-query", "#!/bin/sh\nexit 1\n");  // nothing is installed
    Tool("sudo", "#!/bin/sh\nexec \"$@\"\n");
    WriteBytes(lock, "");
  }
  void Tool(const std::string& name, const std::string& script) const {
    WriteBytes(bin / name, script);
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // When the lock is free this probe takes it for a moment itself, which is why the holder below
  // uses a flock that waits, not one with -n.
  bool LockIsHeld() const { return RunProgram({"flock", "-n", lock.string(), "true"}).status != 0; }
  // Holds the lock for that long, from now on; the holder is one process, so that ending it
  // lets the lock go.
  std::unique_ptr<Process> HoldLock(double seconds) const {
    // The lock belongs to open descriptor 9, which sleep inherits. The exec turns the shell into
    // sleep; with sleep as a child, killing the shell would leave the descriptor open there and
    // the lock held.
    auto holder = std::make_unique<Process>(std::vector<std::string>{
        "bash", "-c", "exec 9>>\"$1\" && flock 9 && exec sleep \"$2\"", "bash", lock.string(), std::to_string(seconds)});
    while (!LockIsHeld()) std::this_thread::sleep_for(10ms);
    return holder;
  }
  Finished InstallMissing(int wait_seconds, const std::vector<std::string>& extra_env = {}) const {
    const fs::path run_sh = fs::path(ZEF_SAMPLE_DISK).parent_path() / "run.sh";
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"PATH=" + bin.string() + ":" + (path ? path : ""),
                                    "ZEF_LOCK_WAIT=" + std::to_string(wait_seconds), "ZEF_LOCK_POLL=0.1",
                                    "ZEF_FAKE_LOCK=" + lock.string(), "ZEF_FAKE_LOG=" + log.string()};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    // The second "bash" becomes $0, so the path of run.sh arrives as $1.
    return RunProgram({"bash", "-c", "source \"$1\" && install_missing zef-one zef-two", "bash", run_sh.string()},
                      env);
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The folder is declared before the paths built from it, since members are initialised in this
  // order; the constructor's body can then use them.
  TempFolder dir;
  const fs::path bin = dir / "bin", lock = dir / "lock", log = dir / "log";
};

const std::string kUpdate = "update ok", kInstall = "install -y --no-install-recommends zef-one zef-two ok";
const std::string kWaiting = "Another package manager holds its lock; waiting";

TEST_F(PackageInstall, NothingInTheWayInstallsAtOnce) {
  const Finished f = InstallMissing(30);
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(Log(), (std::vector<std::string>{kUpdate, kInstall}));
  EXPECT_EQ(f.err.find(kWaiting), std::string::npos) << f.err;
}

TEST_F(PackageInstall, WaitsWhileAnotherPackageManagerHoldsTheLockAndSaysSoOnce) {
  const auto holder = HoldLock(1.5);
  const Finished f = InstallMissing(30);
  EXPECT_EQ(f.status, 0) << f.err;
  const std::vector<std::string> calls = Log();
  // At least two locked updates and the two calls that succeed: one locked try alone would not
  // show that the message stays single over repeated tries.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "update locked");
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{kUpdate, kInstall}));
  const size_t said = f.err.find(kWaiting);
  EXPECT_NE(said, std::string::npos) << f.err;
  EXPECT_EQ(f.err.find(kWaiting, said + 1), std::string::npos) << "said once:\n" << f.err;
  EXPECT_EQ(f.err.find("Could not get lock"), std::string::npos) << "only the last try's errors show:\n" << f.err;
}

TEST_F(PackageInstall, GivesUpWhenTheLockStaysHeldAndShowsWhy) {
  const auto holder = HoldLock(30);
  const auto start = std::chrono::steady_clock::now();
  const Finished f = InstallMissing(1);
  EXPECT_EQ(f.status, 100);
  // The lock is held for 30 seconds and the wait allowed is 1, so ending within 10 shows that the
  // script gave up and did not sit out the holder.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  for (const std::string& line : Log()) EXPECT_EQ(line, "update locked");
  EXPECT_NE(f.err.find(kWaiting), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("It is held by process 4242"), std::string::npos) << f.err;
}

TEST_F(PackageInstall, AnyOtherFailureEndsAtOnce) {
  const Finished f = InstallMissing(30, {"ZEF_FAKE_UNKNOWN=zef-two"});
  EXPECT_EQ(f.status, 100);
  // The single install line shows that the failure was not tried again, although 30 seconds of
  // waiting were allowed.
  EXPECT_EQ(Log(), (std::vector<std::string>{kUpdate, "install -y --no-install-recommends zef-one zef-two unknown"}));
  EXPECT_EQ(f.err.find(kWaiting), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("Unable to locate package zef-two"), std::string::npos) << f.err;
}

// A user who is not root, on a machine without sudo (a Debian installed with a root password).
// Only the stand-ins and the few tools the check runs are on the PATH, so no sudo can be found.
class WithoutSudo : public PackageInstall {
 protected:
  WithoutSudo() {
    fs::remove(bin / "sudo");
    Tool("id", "#!/bin/sh\ncase \"$1\" in -u) echo \"$ZEF_FAKE_UID\";; -un) echo someone;; -gn) echo people;; esac\n");
    for (const char* tool : {"grep", "find", "stat"}) fs::create_symlink(Found(tool), bin / tool);
  }
  static fs::path Found(const char* tool) {
    for (const char* folder : {"/usr/bin", "/bin"})
      if (fs::exists(fs::path(folder) / tool)) return fs::path(folder) / tool;
    throw std::runtime_error(std::string("no ") + tool);
  }
  Finished Source(const std::string& command, int uid) const {
    const fs::path run_sh = fs::path(ZEF_SAMPLE_DISK).parent_path() / "run.sh";
    return RunProgram({"bash", "-c", "source \"$1\" && " + command, "bash", run_sh.string()},
                      {"PATH=" + bin.string(), "ZEF_FAKE_UID=" + std::to_string(uid), "ZEF_FAKE_LOCK=" + lock.string(),
                       "ZEF_FAKE_LOG=" + log.string()});
  }
};

TEST_F(WithoutSudo, MissingPackagesAreNamedWithTheCommandToRunAsRootAndNothingIsInstalled) {
  const Finished f = Source("install_missing zef-one zef-two; echo went on", 1000);
  EXPECT_EQ(f.status, 1) << f.err;
  EXPECT_EQ(f.out.find("went on"), std::string::npos) << f.out;
  EXPECT_NE(f.err.find("missing: zef-one zef-two\n"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("su -c 'apt-get update && apt-get install -y --no-install-recommends zef-one zef-two'"),
            std::string::npos)
      << f.err;
  EXPECT_FALSE(fs::exists(log)) << "apt-get ran:\n" << ReadBytes(log);
}

TEST_F(WithoutSudo, NothingMissingIsNothingToSay) {
  Tool("dpkg-query", "#!/bin/sh\necho 'install ok installed'\n");
  const Finished f = Source("install_missing zef-one zef-two; echo went on", 1000);
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.out, "went on\n");
  EXPECT_EQ(f.err, "");
}

// A build folder left by a run as root (or by anyone else) is told, with the command that gives
// it back, before the build fails on it; one of the user's own is built in.
TEST_F(WithoutSudo, ABuildFolderOfAnotherOwnerIsToldWithTheCommandThatGivesItBack) {
  const fs::path build = dir / "build";
  fs::create_directories(build / "CMakeFiles");
  WriteBytes(build / "CMakeCache.txt", "");
  const int owner = static_cast<int>(getuid());
  // The test's user owns the folder; the user of the run is another, or is that one.
  const int other = owner == 0 ? 4242 : owner + 1;
  const Finished stranger = Source("check_build_folders '" + build.string() + "'; echo went on", other);
  EXPECT_EQ(stranger.status, 1) << stranger.err;
  EXPECT_EQ(stranger.out, "");
  EXPECT_NE(stranger.err.find("The build folder " + build.string() + " holds files that belong to"), std::string::npos)
      << stranger.err;
  EXPECT_NE(stranger.err.find("su -c 'chown -R someone:people " + build.string() + "'"), std::string::npos)
      << stranger.err;

  if (owner == 0) {
    // As root the folder can be handed to a user of the test's choosing.
    for (const auto& entry : fs::recursive_directory_iterator(build))
      ASSERT_EQ(lchown(entry.path().c_str(), 4242, 4242), 0);
    ASSERT_EQ(lchown(build.c_str(), 4242, 4242), 0);
  }
  const Finished own = Source("check_build_folders '" + build.string() + "' /none/such; echo went on",
                                owner == 0 ? 4242 : owner);
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out, "went on\n");
  EXPECT_EQ(own.err, "");
}

}  // namespace
}  // namespace zef::test
