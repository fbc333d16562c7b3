#pragma once
// The input script of a headless run: one command a line, applied to the machine as the shell
// polls, so the same script on the same disk always gives the same run.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace zef {

struct Machine;

// A line the script language does not allow, or a step that could not be carried out.
struct ScriptError : std::runtime_error {
  ScriptError(int line_number, const std::string& what)
      : std::runtime_error("line " + std::to_string(line_number) + ": " + what), line(line_number) {}
  int line;
};

// One change of the input, one wait or one screenshot. `click` and `type` become several steps.
struct ScriptStep {
  enum class Kind { Move, Down, Up, Key, Wait, Shot };
  Kind kind = Kind::Wait;
  int line = 0;
  int x = 0, y = 0;                  // Move
  int button = 0;                    // Down, Up: 0 left, 1 right
  uint8_t character = 0, scan = 0;   // Key: as the BIOS buffer holds it
  uint64_t micros = 0;               // Wait
  std::string file;                  // Shot
  bool operator==(const ScriptStep&) const = default;
};

std::vector<ScriptStep> ParseScript(std::string_view text);
std::vector<ScriptStep> LoadScript(const std::filesystem::path& path);

// Plays steps into a machine from its host's feeder: after each change of the input the
// shell reads its input kInputReadsPerStep more times before the next step, and when the steps
// have run out the host quits. A step that can do nothing is told of on `warnings`, as
// "zef: NAME: line N: ...", and skipped.
class ScriptPlayer {
 public:
  static constexpr uint64_t kInputReadsPerStep = 64;

  ScriptPlayer(HeadlessHost& host, std::vector<ScriptStep> steps, std::string name = "script",
               std::ostream& warnings = std::cerr);
  // Installs the player as the host's feeder, playing into `machine`; the player must outlive the run.
  void Attach(Machine& machine);

 private:
  void Feed(uint64_t input_reads);
  void Shot(const ScriptStep& step) const;

  HeadlessHost& host_;
  Machine* machine_ = nullptr;
  std::vector<ScriptStep> steps_;
  std::string name_;
  std::ostream& warnings_;
  size_t next_ = 0;
  uint64_t ready_at_read_ = 0;
  uint64_t wait_until_ = 0;
};

}  // namespace zef
