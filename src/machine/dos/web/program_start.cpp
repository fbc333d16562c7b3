// Starting a found program in the browser, where no program of the host can run.
#include "machine/dos/command.h"
#include "machine/dos/program.h"

namespace zef {

void StartProgram(const Program&, std::string_view, CommandOutput&, const std::optional<std::string>&) {
  CommandMessage("Programs cannot run in this web version.");
}

}  // namespace zef
