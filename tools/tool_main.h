#pragma once
// What the tools' main functions share: the options that answer at once, and how a run that
// fails ends.
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace zef::tools {

inline constexpr int kBadUse = 2;

// A bad option or argument: told with a hint at --help, exit status 2.
struct BadUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Answers --help or --version; true when one was asked, and the tool is done.
inline bool Answered(const char* name, const char* usage, bool help, bool version) {
  if (help) {
    std::fputs(usage, stdout);
  } else if (version) {
    std::printf("%s %s\n", name, ZEF_VERSION);
  }
  return help || version;
}

// The tool's body, with a failure told as "name: what" on standard error: BadUse with status 2,
// anything else with `failure`.
template <class Body>
int RunTool(const char* name, int failure, Body body) {
  try {
    return body();
  } catch (const BadUse& e) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name, e.what(), name);
    return kBadUse;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return failure;
  }
}

}  // namespace zef::tools
