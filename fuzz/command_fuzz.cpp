// Command lines of any bytes through the machine's command interpreter, one a line, on a scratch
// disk: words, switches, pipes and redirections, and the internal commands they reach. Nothing
// may end in anything but the interpreter's own messages, and nothing may be made off the drives.
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "machine/keyboard.h"

using namespace zef;

namespace {

constexpr int kMostLines = 24;
constexpr uint64_t kInputReads = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::Bytes(data, size);
  // Every command that waits for a key (PAUSE, COPY CON, DATE, a program's refusal) waits until the
  // person quits, and a batch file that loops goes on until then: a short wait leaves more time
  // for the next input, and no command line reads the keyboard or the clock this often.
  fuzz::FuzzMachine fm(kInputReads, [](const fuzz::FuzzMachine& laid) {
    laid.CopySample("zef/zef2.ini", "zef/zef2.ini");
    laid.CopySample("zef/desktop/howto.zdi", "zef/desktop/howto.zdi");
    laid.rig.WriteFile("a.txt", "one\r\ntwo\r\n");
    laid.rig.WriteFile("sub/b.txt", "three\r\n");
  });
  Dos& dos = M().dos;
  dos.SetEnviron("COMSPEC", "C:\\COMMAND.COM");
  dos.SetEnviron("PATH", "C:\\ZEF;D:\\");
  M().screen.EnterText();
  for (int n = 0; n < kMostLines && !input.empty(); ++n) {
    const size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;  // an empty line is the interactive prompt, not a command
    // Questions ("Are you sure (Y/N)?") and pauses have their answer waiting.
    M().keyboard.Clear();
    for (const char c : std::string_view("Y\r ")) M().keyboard.Push(static_cast<uint8_t>(c));
    if (!fm.Run([line] { M().dos.Shell(line); }) && fm.error_code() == 0) break;  // the budget
  }
  return 0;
}
