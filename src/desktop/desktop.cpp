#include "desktop/desktop.h"

#include "platform/machine.h"

namespace zef {

// Until the desktop is drawn here, the desktop is the bare graphics screen.
void DrawDesktop() { M().screen.EnterGraphics(); }
void ScanDesktop() {}
void DrawIcon(const std::string&, int16_t, int16_t) {}

}  // namespace zef
