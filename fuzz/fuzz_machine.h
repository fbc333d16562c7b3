#pragma once
// What every fuzz target shares: the headless rig at power-on and a fresh shell for each input,
// drives C: and D: on the scratch folders of a hostile disk, put back exactly as they were laid
// after every input, and the checks that make an outcome a finding. A DosError or ProgramEnd is a
// normal end of a run; anything else that escapes is left to crash the target.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "hosts/rig/headless_rig.h"

namespace zef::fuzz {

// Stops the run with a report that libFuzzer keeps as a finding.
[[noreturn]] void Finding(std::string_view what);
inline void Require(bool holds, std::string_view what) {
  if (!holds) Finding(what);
}

std::string_view Bytes(const uint8_t* data, size_t size);

class FuzzMachine {
 public:
  // The files of the target's own that every input finds on the drives besides the hostile ones:
  // laid by the first input's FuzzMachine, and put back for every input after it.
  using Layout = void (*)(const FuzzMachine&);

  // After this many reads of the input or the clock the person at the machine quits: sounds and
  // prompts that would run for hours end there. A target passes the same layout every time.
  explicit FuzzMachine(uint64_t input_read_budget = 100000, Layout layout = nullptr);
  ~FuzzMachine();
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;

  // A file of the sample disk (relative to data/) copied onto drive C:.
  void CopySample(std::string_view sample, std::string_view relative) const;

  // Runs one reader; true when it came to its end, false when it ended in a DosError, a
  // ProgramEnd or the spent budget.
  bool Run(const std::function<void()>& reader);
  // The code of the DosError that ended the last run, 0 when none did.
  int error_code() const { return error_code_; }
  // True when no file channel is left open.
  bool ChannelsClosed();

  // One rig serves every input, its drives put back, its machine reset to power-on in between and
  // its shell made anew: making a machine and its drives anew costs more than most readers.
  HeadlessRig& rig;

 private:
  uint64_t budget_;
  bool spent_ = false;
  int error_code_ = 0;
};

// The sample disk's settings files, for a layout.
void LaySampleSettings(const FuzzMachine& fm);
// Those settings and the home directory they name, as the shell reads them at start-up (read
// once: the files are the same for every input).
void UseSampleSettings(FuzzMachine& fm);

}  // namespace zef::fuzz
