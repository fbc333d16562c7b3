#pragma once
// Batch files: a .BAT file's lines run one at a time by the command interpreter, with its
// parameters (%0-%9), the environment's variables (%NAME%), labels and GOTO, IF, FOR, CALL and
// SHIFT, and Ctrl+C asking whether to end it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zef {

// How deep CALL may nest batch files; one more is refused, so a batch file that calls itself
// ends.
inline constexpr int kMaxBatchDepth = 32;
// The longest line a batch file gives the interpreter; the rest of a longer line is skipped.
inline constexpr size_t kMaxBatchLine = 127;

// One running batch file.
struct BatchFrame {
  std::string path;                 // its full DOS path, opened again for each line
  std::vector<std::string> params;  // %0 (the name as typed) and the words after it
  size_t shift = 0;                 // how often SHIFT moved the parameters
  uint32_t offset = 0;              // where its next line starts
  int depth = 1;                    // 1 for a batch file typed at the prompt
  BatchFrame* outer = nullptr;      // the batch file that CALLed this one
  bool ended = false;               // GOTO found no label, or a chained batch file took over
  // A batch file named without CALL replaces this one once the current line has run.
  std::string chain_path, chain_name, chain_tail;
};

// Runs the batch file at `path`, named `name` with the parameters `tail`. Within a batch file,
// `call` nests it and returns; without, it takes the running file's place, as DOS does.
void RunBatchFile(std::string_view path, std::string_view name, std::string_view tail, bool call);

// A line with a batch file's parameters and the environment's variables put in: %0-%9, %NAME%
// (nothing when unset), %% for one %, and a lone % dropped.
std::string ExpandBatchLine(std::string_view line, const BatchFrame& frame);

// IF and FOR take the whole rest of the line, redirections and pipes included, which belong to
// the command they run. True when the line was one of them (and has run).
bool RunConditionalLine(std::string_view line);

// Ctrl+C, or Ctrl+Break (the BIOS's key 0), which ends or asks to end what runs.
bool IsBreakKey(std::string_view key);
// A key that PAUSE read: a break key asks, before the batch file's next line, whether to end it.
void NoteBreakKey(std::string_view key);

}  // namespace zef
