#pragma once
// The internal commands that look after the machine rather than its files: VOL, DATE, TIME,
// VERIFY, BREAK, CTTY, LOADHIGH, CHCP, and HELP with the usage text every command shows for /?.
#include <optional>
#include <string>
#include <string_view>

#include "machine/clock.h"
#include "machine/dos/command.h"

namespace zef {

void CommandVol(CommandContext& ctx);
void CommandDate(CommandContext& ctx);
void CommandTime(CommandContext& ctx);
void CommandVerify(CommandContext& ctx);
void CommandBreak(CommandContext& ctx);
void CommandCtty(CommandContext& ctx);
void CommandLoadHigh(CommandContext& ctx);
void CommandChcp(CommandContext& ctx);
void CommandHelp(CommandContext& ctx);

// What HELP and /? say of one command: the line HELP lists it with, and the usage text that
// "/?" anywhere among its words shows in place of running it. A command's other names (CHDIR
// of CD) share its text.
struct CommandHelpText {
  std::string_view name;
  std::string_view summary;
  std::string_view usage;  // empty: the command takes /? as one of its own words
};
const CommandHelpText* FindHelpText(std::string_view name);
// Shows the usage text when the command's words ask for it; true when they did and it was shown.
bool ShowUsage(const CommandContext& ctx);

// Parsing of what DATE and TIME are given, as DOS reads it (US order): "mm-dd-yy" with "-", "/"
// or "." between, a year of two digits (80-99 the 1900s, 00-79 the 2000s) or four; and
// "hh[:mm[:ss[.cc]]]" with an "a" or "p" after it for the 12-hour clock. Nothing for anything
// else, or a date or time that does not exist.
std::optional<int> ParseDosDate(std::string_view text);
std::optional<double> ParseDosTime(std::string_view text);
// "Thu 12-31-1992", " 4:05:09.13p": how DATE and TIME show them.
std::string DosDateText(const Clock::Date& date);
std::string DosTimeText(double seconds);

}  // namespace zef
