#pragma once
// A command written as one line of text, split into its words as a POSIX shell splits them:
// blanks part words; single quotes keep everything up to the next one; double quotes keep
// everything but a backslash before " \ $ or `; a backslash outside quotes keeps the character
// after it. Nothing is expanded (no variables, no ~, no wildcards) and no shell ever runs it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zef {

// Nothing when a quote is left open or the text ends in a lone backslash.
std::optional<std::vector<std::string>> SplitShellWords(std::string_view text);

}  // namespace zef
