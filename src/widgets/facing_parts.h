#pragma once
// The pieces of what the person faces that the dialogs share: a control where it answers a click.
#include <string>

#include "base/rect.h"
#include "machine/facing.h"

namespace zef {

inline FacingBox BoxOf(const Rect& rect) { return {rect.x1, rect.y1, rect.x2, rect.y2}; }

inline FacingControl ButtonFacing(std::string name, const Rect& answers) {
  return {FacingControl::Role::Button, std::move(name), true, BoxOf(answers)};
}

}  // namespace zef
