#pragma once
// The short sentences that tell a person each change of what they face: said once here, for
// every host that speaks or shows them.
#include <string>
#include <vector>

#include "machine/facing.h"

namespace zef {

// How a layer is called: "File menu", "Run dialog", "Welcome to Zef 2", "DOS prompt".
std::string SayName(const FacingLayer& layer);
// A control as a list says it: "Run...", "Edit (unavailable)".
std::string SayInList(const FacingControl& control);

// A layer coming to the front: its name and what it holds ("File menu. Run...").
std::string SayOpened(const FacingLayer& layer);
// "File menu closed."
std::string SayClosed(const FacingLayer& layer);
// The control at `index` lit or chosen: "Run...", "New..., unavailable", "Color, chosen"; nothing
// when none is.
std::string SayHighlight(const FacingLayer& layer, int index);
// A field's text changed: a display is said whole, a field typed into echoes the character added
// or taken away.
std::string SayField(FacingKind kind, const std::string& before, const std::string& now);
// Lines of text changed: only what is new is said. A screen that scrolled is matched up with
// what it held before, so the lines that moved up are not said again, and a last line that grew
// says only what it grew by.
std::string SayLines(const std::vector<std::string>& before, const std::vector<std::string>& now);

}  // namespace zef
