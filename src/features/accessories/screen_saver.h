#pragma once
// The screen savers: they animate over whatever the screen shows and put it back exactly as it
// was when the mouse moves or a key is pressed.
#include <string_view>

namespace zef {

// Saves the screen to page 1, runs the saver that the `saver` setting names, and restores it.
void ScreenSaver();

// The savers themselves, each running until its end test fails; they draw on page 0 and leave it
// to ScreenSaver to put the screen back.
void RandomBlock();
void Snore();
void PixelWalk();

}  // namespace zef
