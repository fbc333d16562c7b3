#pragma once
// Where drawing on a rig starts: the graphics screen, the default disk's frame colours (a cyan
// client area, so that it stands out from the white frames) and the sounds off.
namespace zef {

struct Machine;
struct Settings;

void UseDefaultLook(Machine& machine, Settings& settings);

}  // namespace zef
