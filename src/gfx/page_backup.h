#pragma once
// Video page 1 holds the screen as it stood before a menu, box or window opened over it.
namespace zef {

// Hide the pointer, put the page 1 backup back on page 0, show the pointer.
void RestoreDesktop();

}  // namespace zef
