#pragma once
// The text-entry dialog.
#include <cstdint>
#include <string>
#include <string_view>

namespace zef {

// A window with a one-line field `width` characters wide taking up to `maxlen` characters, ended
// by Enter or "Ok". Does not save or restore the screen.
std::string InputBox(int16_t x, int16_t y, int16_t width, int16_t maxlen, std::string_view title);

}  // namespace zef
