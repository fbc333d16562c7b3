#pragma once
// How the machine reports failures and endings. A DosError carries the run-time error code that
// the fatal-error screen shows; the other three unwind the whole shell to main.
#include <stdexcept>
#include <string>

namespace zef {

namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// A run-time error of the machine or of DOS, with its numeric code.
struct DosError : std::runtime_error {
  explicit DosError(int error_code)
      : std::runtime_error("error " + std::to_string(error_code)), code(error_code) {}
  int code;
};

// The program returns to DOS (END, or the last step of the fatal-error screen).
struct ProgramEnd {
  int status = 0;
};

// The keyboard controller pulsed the reset line: the machine starts again from power-on.
struct MachineRestart {};

// The person or the script is done with the machine: the window was closed or the input script
// ran out. The machine stops wherever it is.
struct HostQuit {};

}  // namespace zef
