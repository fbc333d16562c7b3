/*
 * Starts programs as child processes with an adjusted environment, collects their exit status and
 * output, and gives the scenario tests small helpers for files and screenshots. RunZef puts the
 * binary's path before the arguments and hands over to RunProgram, which builds a Process, waits
 * for it and reads back both streams. The streams go to files in the Process's own temporary
 * folder, not to pipes, so a child that writes a lot never blocks for want of a reader. Wait keeps
 * the status in status_ once the child is reaped, and the destructor goes by that to decide
 * whether anything is left to kill.
 */
#include "scenarios/program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "machine/screen.h"

extern char** environ;

namespace zef::test {

namespace fs = std::filesystem;

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& cwd) {
  // Keyed by name, so an entry of env replaces the inherited value instead of standing beside it
  // as a duplicate.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const std::string& entry : env) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) {
      vars.erase(entry);
    } else {
      vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
  }
  std::vector<std::string> env_lines;
  for (const auto& [name, value] : vars) env_lines.push_back(name + "=" + value);
  // These hold bare pointers into env_lines and argv_copy, so both must be complete before this
  // and stay alive until the spawn.
  std::vector<char*> envp, args;
  for (auto& line : env_lines) envp.push_back(line.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& arg : argv_copy) args.push_back(arg.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (output_ / "out").string(), err = (output_ / "err").string();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added, so the output files are opened before the child
  // changes folder.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // The error number is the return value, not errno, which is why strerror gets it directly.
  const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
}

Process::~Process() {
  // Once reaped, the pid may belong to another process and must not be signalled.
  if (status_) return;
  kill(pid_, SIGTERM);
  if (Wait(std::chrono::seconds(2))) return;
  kill(pid_, SIGKILL);
  int ignored;
  waitpid(pid_, &ignored, 0);
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Killed by SIGKILL, which is 9, gives 137, as a shell would report it.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= until) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return status_;
}

std::string Process::out() const { return ReadBytes(output_ / "out"); }
std::string Process::err() const { return ReadBytes(output_ / "err"); }

Finished RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& cwd) {
  Process process(argv, env, cwd);
  // After a minute the status is -1, which no exit gives; the output so far is still returned and
  // the destructor ends the child.
  const auto status = process.Wait(std::chrono::minutes(1));
  return Finished{status.value_or(-1), process.out(), process.err()};
}

Finished RunZef(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& cwd) {
  std::vector<std::string> argv = {ZEF_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, env, cwd);
}

size_t DifferingOutsideTheClock(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  constexpr size_t kPixels = size_t{kScreenWidth} * kScreenHeight;
  // The largest value, so a picture that failed to load can never pass for an equal one.
  if (a.size() != kPixels || b.size() != kPixels) return SIZE_MAX;
  size_t differ = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool clock = x >= 495 && y <= 11;
      const size_t i = static_cast<size_t>(y) * kScreenWidth + x;
      if (!clock && a[i] != b[i]) ++differ;
    }
  return differ;
}

std::optional<fs::path> FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing file and an empty one both come back as an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path CopySampleDisk(const fs::path& to) {
  fs::copy(ZEF_SAMPLE_DISK, to, fs::copy_options::recursive);
  return to;
}

}  // namespace zef::test
