#pragma once
// The small modal boxes: About, the reboot question and the "File Not Found!" box.
#include <cstdint>
#include <string>

namespace zef {

void AboutBox();
// Returns only when the person cancels; "Yes" resets the machine through the keyboard controller.
void ConfirmReboot();
// 1 when the path names at least one file; otherwise the error box, the beep, a full click and 0.
int16_t CheckFile(const std::string& path);

}  // namespace zef
