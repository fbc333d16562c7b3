#pragma once
// What the person faces (machine/facing.h), written as JSON for a host that mirrors it outside the
// machine, as the page does for its accessible tree. The machine's texts are code page 437; the
// JSON is UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "machine/facing.h"

namespace zef {

// {"layers":[{"kind","title","lines","controls":[{"role","name","enabled","box"}],"highlighted",
// "field"}...],"said":[{"what","kind","sentence"}...]}, the layers from the bottom to the front; a
// box is [x1,y1,x2,y2] or null when empty, a field null when the layer has none.
std::string FacingJson(const std::vector<FacingLayer>& layers, const std::vector<FacingChange>& said);

// The names the JSON gives kinds, roles and changes.
std::string_view FacingKindName(FacingKind kind);
std::string_view FacingRoleName(FacingControl::Role role);
std::string_view FacingChangeName(FacingChange::What what);

}  // namespace zef
