#pragma once
// A misuse the program cannot go on from: the message on stderr, then an abort, so that a core or a
// debugger shows where it began (an exception would unwind to the fatal-error screen and hide it).
namespace zef {

[[noreturn]] void AbortWith(const char* message);

}  // namespace zef
