/*
 * Asks for a file name and lets its ending choose the action: a script is run item by item into a
 * window that waits for a press or key, a program goes to DOS in text mode, and a text name opens
 * TextEdit.
 */
#include "features/desktop/run_dialog.h"

#include "base/channel.h"
#include "base/dir_list.h"
#include "base/items.h"
#include "features/accessories/text_edit.h"
#include "features/desktop/desktop.h"
#include "features/zdi/run_zdi.h"
#include "gfx/page_backup.h"
#include "machine/dos/console.h"
#include "machine/machine.h"
#include "util/ascii_case.h"
#include "widgets/input_box.h"
#include "widgets/message_boxes.h"
#include "widgets/waits.h"

namespace zef {

namespace {
constexpr int kZdiChannel = 2;
}  // namespace

void RunDialog() {
  const std::string name = InputBox(40, 40, 50, 49, "Run...");
  // "GAME.EXE" gives ".exe"; a name of four characters or fewer is compared whole.
  const std::string ext = ToLowerAscii(name.size() > 4 ? name.substr(name.size() - 4) : name);
  if (ext == ".zdi") {
    RestoreDesktop();
    if (CheckFile(name) == 1) OpenZdi(FirstListed(name));
  } else if (ext == ".exe") {
    auto& screen = M().screen;
    screen.Clear();
    MouseHide();
    screen.EnterText();
    {
      const PromptFacing prompt;
      M().dos.Shell(name);
    }
    screen.Clear();
    screen.EnterGraphics();
    // The text screen replaced the picture, so the desktop is drawn anew, which also refreshes
    // page 1.
    DrawDesktop();
    MouseShow();
  } else if (ext == ".txt") {
    RestoreDesktop();
    TextEdit();
    RestoreDesktop();
  }
  RestoreDesktop();
}

void OpenZdi(const std::string& name) {
  MouseHide();
  M().screen.CopyPage(0, 1);
  MouseShow();
  FacingLayer faced{.kind = FacingKind::ZdiWindow};
  {
    const Channel script(name, FileMode::Input, kZdiChannel);
    std::string item;
    // The test follows the call, so "[end]" itself still reaches RunZdi before the loop stops.
    while (ToLowerAscii(item) != "[end]") {
      item = ReadItem(script);
      RunZdi(item, script, &faced);
    }
  }
  const FacingScope shown(M().facing, std::move(faced));
  WaitPressOrKey();
  RestoreDesktop();
}

}  // namespace zef
