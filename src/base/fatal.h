#pragma once
// The one handler of every failure no routine handles itself: the error code on a red text
// screen, a key, and back to DOS.
#include <cstdint>

namespace zef {

// The program's exit status after the fatal-error screen.
inline constexpr int kFatalStatus = 3;

// Ends the program (ProgramEnd with status 3) once a key has been pressed.
[[noreturn]] void FatalError(int16_t code);

}  // namespace zef
