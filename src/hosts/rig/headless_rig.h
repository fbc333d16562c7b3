#pragma once
// A whole machine without a window, for the programs around the shell (tests, fuzz targets, tools,
// benchmarks): the headless host, the machine on it, drive C: on a folder and, on request, a
// fresh current shell and the machine's sound.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "hosts/rig/scratch_folder.h"
#include "machine/audio.h"
#include "machine/machine.h"

namespace zef {

struct ShellState;

class HeadlessRig {
 public:
  enum class Disk {
    Scratch,  // drive C: on a fresh scratch folder, removed with all in it at the end
    None,     // no drive: the caller maps what it needs
  };

  // The machine is current from here on, as every machine is once made.
  explicit HeadlessRig(Disk disk = Disk::Scratch);
  // Drive C: on a folder of the caller's, left as it is found.
  explicit HeadlessRig(const std::filesystem::path& disk_folder);
  ~HeadlessRig();  // leaves neither its machine nor its shell current
  HeadlessRig(const HeadlessRig&) = delete;
  HeadlessRig& operator=(const HeadlessRig&) = delete;

  // A new shell in place of the rig's last, current from here on.
  ShellState& FreshShell();

  // Everything the machine sounds goes to `sink`, mixed whenever virtual time moves on.
  void CaptureAudio(AudioOutput::Sink sink);

  // Files on drive C:'s folder, by a path relative to it ("zef/zef2.ini"). WriteFile makes the
  // folders on the way; ReadFile of a file that is not there is empty.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  // First, so that the folder goes last, after the machine has closed its files.
  std::optional<ScratchFolder> scratch_;

 public:
  const std::filesystem::path disk;  // drive C:'s folder; empty with Disk::None
  HeadlessHost host;
  Machine machine;

 private:
  std::unique_ptr<ShellState> shell_;
};

}  // namespace zef
