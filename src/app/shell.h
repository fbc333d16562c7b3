#pragma once
// The shell from start-up on. Failures leave as DosError for main to show on the error screen.
namespace zef {

// Mouse, settings, desktop and pointer; ends with ProgramEnd{1} when there is no mouse.
void StartShell();
// StartShell, then the main loop for ever.
[[noreturn]] void RunShell();

}  // namespace zef
