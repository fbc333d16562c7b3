#pragma once
// Running the built program from a test: its exit status, what it wrote, and folders to run it in.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/rig/scratch_folder.h"

namespace zef::test {

// A fresh folder, removed with everything in it at the end of the test.
struct TempFolder : ScratchFolder {
  TempFolder() : ScratchFolder("zef-run-") {}
};

// A program started in the background. `env` entries "NAME=VALUE" set a variable for it, "NAME"
// alone removes it; the rest of the test's environment goes along.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
          const std::filesystem::path& cwd = {});
  ~Process();  // kills it if it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit status (128 + the signal when killed by one), or nothing when it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  std::string out() const;
  std::string err() const;
  pid_t pid() const { return pid_; }

 private:
  TempFolder output_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A virtual X server (Xvfb) on a display number that no other server uses, ended with the object.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::filesystem::path& xvfb, const std::string& screen = "1024x768x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }  // ":N", empty when it did not start

 private:
  bool Start(const std::filesystem::path& xvfb, const std::string& screen, int number);

  int claim_ = -1;  // our lock on the number, held until the server has ended
  std::unique_ptr<Process> server_;
  std::string name_;
};

struct Finished {
  int status = -1;
  std::string out, err;
};

// Runs the program to its end (a minute at most).
Finished RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             const std::filesystem::path& cwd = {});
// The zef binary with these arguments.
Finished RunZef(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::filesystem::path& cwd = {});

// Asks a window of an X display to close, as a window manager does (WM_DELETE_WINDOW).
bool CloseWindow(const std::string& display, unsigned long window);
// Whether a window manager runs on the X display (it holds the root window's redirection).
bool HasWindowManager(const std::string& display);

// How many pixels of two screenshots differ outside the clock box, whose text differs between runs
// at different times of day; SIZE_MAX when they are not both whole screens.
size_t DifferingOutsideTheClock(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

std::optional<std::filesystem::path> FindInPath(const std::string& name);
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// A copy of the sample disk that ships with the program.
std::filesystem::path CopySampleDisk(const std::filesystem::path& to);

}  // namespace zef::test
