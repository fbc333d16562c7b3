#pragma once
// The pointer's position in the desktop's Mouse window.
namespace zef {

// Redraws the Mouse window's coordinates from a fresh read of the pointer.
void PointerReadout();

}  // namespace zef
