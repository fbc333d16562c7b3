/*
 * Undoes whatever was drawn on page 0 since page 1 was filled.
 */
#include "gfx/page_backup.h"

#include "machine/machine.h"

namespace zef {

void RestoreDesktop() {
  MouseHide();
  M().screen.CopyPage(1, 0);
  MouseShow();
}

}  // namespace zef
