/*
 * Copies the page 1 backup to page 0, leaving it intact for further restores.
 */
#include "gfx/page_backup.h"

#include "platform/machine.h"

namespace zef {

void RestoreDesktop() {
  MouseHide();
  M().screen.CopyPage(1, 0);
  MouseShow();
}

}  // namespace zef
