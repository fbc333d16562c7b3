/*
 * Builds a machine on a headless host and maps drive C: to a scratch folder, a caller's folder or
 * nothing. WriteFile, ReadFile and Exists go straight to that folder through the host's file
 * system, not through the machine's DOS.
 */
#include "hosts/rig/headless_rig.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "base/shell_state.h"

namespace zef {

namespace fs = std::filesystem;

// Depends on the order the members are declared in: `disk` takes its path from scratch_, and
// `machine` is given a `host` already made.
HeadlessRig::HeadlessRig(Disk disk_kind)
    : scratch_(disk_kind == Disk::Scratch ? std::optional<ScratchFolder>(std::in_place, "zef-rig-") : std::nullopt),
      disk(scratch_ ? scratch_->path() : fs::path()),
      machine(host) {
  if (!disk.empty()) machine.dos.MapDrive('C', disk);
}

HeadlessRig::HeadlessRig(const fs::path& disk_folder) : disk(disk_folder), machine(host) {
  machine.dos.MapDrive('C', disk);
}

HeadlessRig::~HeadlessRig() = default;

ShellState& HeadlessRig::FreshShell() {
  if (shell_ == nullptr) {
    shell_ = std::make_unique<ShellState>();
  } else {
    // Made anew where the last one was: its lister's tables are too big to allocate for every
    // input of a fuzz target.
    std::destroy_at(shell_.get());
    // The address stays the same, so an earlier reference now sees the new shell and none of the
    // old state.
    std::construct_at(shell_.get());
  }
  return *shell_;
}

void HeadlessRig::CaptureAudio(AudioOutput::Sink sink) {
  machine.audio.SetSink(std::move(sink));
  // The listener keeps `this`, so the rig must still exist whenever the host's time moves on.
  host.SetTimeListener([this](uint64_t micros) { machine.audio.RenderUntil(micros); });
}

void HeadlessRig::WriteFile(std::string_view relative, std::string_view bytes) const {
  const fs::path path = disk / fs::path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string HeadlessRig::ReadFile(std::string_view relative) const {
  std::ifstream in(disk / fs::path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool HeadlessRig::Exists(std::string_view relative) const { return fs::exists(disk / fs::path(relative)); }

}  // namespace zef
