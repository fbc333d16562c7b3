#pragma once
// The ZDI script interpreter: one item in keyword position at a time, its fields read from the
// script's channel, and the window table that places later commands relative to earlier windows.
#include <string>

#include "machine/facing.h"

namespace zef {

// Carries out the keyword `item` (any case), reading its fields from `channel`; anything that is
// not a keyword does nothing. A command naming a window outside 0..300 reads its fields and is
// ignored. The windows' titles and the texts drawn are gathered in `faced` when given.
void RunZdi(const std::string& item, int channel, FacingLayer* faced = nullptr);

}  // namespace zef
