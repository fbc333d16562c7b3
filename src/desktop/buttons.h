#pragma once
// The grey push button and the small modal boxes built on it: About, the reboot question and the
// "File Not Found!" box.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

// A caption of n characters gives a button from x to x + 8n + 24 and from y to y + 23; the outer
// two pixels on every side are left to the background. Does not touch the pointer.
void PushButton(int16_t x, int16_t y, int16_t pressed, std::string_view caption);
// The press sequence: in while the left button is held, wherever the pointer goes, then out again.
void PressButton(int16_t x, int16_t y, std::string_view caption);

void AboutBox();
// Returns only when the person cancels; "Yes" resets the machine through the keyboard controller.
void ConfirmReboot();
// 1 when the path names at least one file; otherwise the error box, the beep, a full click and 0.
int16_t CheckFile(const std::string& path);

}  // namespace zef
