/*
 * Flashes a title banner, then shows an empty window with scroll bars until a key is pressed; no
 * file is read and no text is taken in.
 */
#include "features/accessories/text_edit.h"

#include <string>

#include "base/wait_seconds.h"
#include "gfx/chrome.h"
#include "gfx/page_backup.h"
#include "machine/machine.h"
#include "widgets/waits.h"

namespace zef {

namespace {

constexpr std::string_view kTitle = "TextEdit v.01";

}  // namespace

void TextEdit() {
  auto& screen = M().screen;
  MouseHide();
  DrawTitleBanner(kTitle);
  MouseShow();
  WaitSeconds(0.3f);
  MouseHide();
  // Page 1 overwrites the banner, so it must already hold the desktop picture.
  screen.CopyPage(1, 0);
  DrawAppWindow(5, 20, 635, 345, kTitle, 16);
  DrawScrollBar(0, 614, 55, 0, 326, 0);
  DrawScrollBar(1, 9, 327, 615, 0, 0);
  MouseShow();
  // An empty window of its own, which any key closes.
  const FacingScope faced(M().facing, {.kind = FacingKind::ZdiWindow, .title = std::string(kTitle)});
  WaitAnyKey();
  RestoreDesktop();
}

}  // namespace zef
