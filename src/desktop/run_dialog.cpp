/*
 * Reads a name in a polled one-line text box and acts on its last four characters. InputBox runs
 * its own loop over keyboard and mouse and returns the text. RunDialog then runs a script through
 * CheckFile and OpenZdi, shells out to a program or opens the text editor, and ends by restoring
 * the screen from page 1. That backup must exist beforehand, as OpenZdi is the one function here
 * that makes it.
 */
#include "desktop/run_dialog.h"

#include <algorithm>
#include <cctype>

#include "accessories/text_edit.h"
#include "core/shell_state.h"
#include "desktop/buttons.h"
#include "desktop/desktop.h"
#include "desktop/menus.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "io/items.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "zdi/run_zdi.h"

namespace zef {

namespace {

constexpr int kZdiChannel = 2;
constexpr int kBeepHz = 2000;
constexpr double kBeepTicks = 0.5;

std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char above 127 can give.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The sunken white field, empty.
void DrawField(int x, int y, int w) {
  auto& screen = M().screen;
  screen.FilledBox(x + 4, y + 20, x + 4 + 8 * w, y + 32, 15);
  screen.Box(x + 4, y + 20, x + 4 + 8 * w, y + 32, 8);
  screen.Line(x + 5, y + 32, x + 3 + 8 * w, y + 32, 15);
  screen.Line(x + 4 + 8 * w, y + 21, x + 4 + 8 * w, y + 32, 15);
}

// The file a name with wildcards stands for: the first one the last listing found, in the folder
// the name gives.
std::string FirstListed(const std::string& name) {
  // Keeps everything through the last backslash or colon, so "c:\zdi\*.zdi" gives "c:\zdi\" and
  // "c:*.zdi" gives "c:". The listing must hold at least one file, since slot 1 is taken as it is.
  const size_t cut = name.find_last_of("\\:");
  const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
  return folder + S().dir.FileNames[1];
}

}  // namespace

std::string InputBox(int16_t x, int16_t y, int16_t width, int16_t maxlen, std::string_view title) {
  const int w = width;
  const auto ok_x = static_cast<int16_t>(x + 8 * w - 35);
  MouseHide();
  DrawWindow(x, y, static_cast<int16_t>(x + 8 * w + 12), static_cast<int16_t>(y + 60), title);
  PushButton(ok_x, static_cast<int16_t>(y + 35), 0, "Ok");
  MouseShow();
  MouseHide();
  DrawField(x, y, w);
  MouseShow();

  std::string text;
  const auto text_y = static_cast<int16_t>(y + 23);
  // The whole text is drawn again each time, from the field's start.
  const auto draw_text = [&] {
    auto text_x = static_cast<int16_t>(x + 7);
    DrawText(text, text_x, text_y, 0);
  };
  for (;;) {
    int16_t left, right, px, py;
    MouseStatus(left, right, px, py);
    std::string key;
    // Ends on a key or a left press. While the button is held no key is read, so typing waits for
    // the release.
    while (key.empty() && left != -1) {
      key = M().keyboard.Inkey();
      MouseStatus(left, right, px, py);
    }
    // Both halves of the test are made, as the shell's own condition always reads the pointer.
    const bool on_ok = MouseIn(static_cast<int16_t>(x + 8 * w - 33), static_cast<int16_t>(y + 37),
                               static_cast<int16_t>(x + 8 * w + 4), static_cast<int16_t>(y + 56)) == 1;
    if (left == -1 && on_ok) {
      PressButton(ok_x, static_cast<int16_t>(y + 35), "Ok");
      return text;
    }
    // Skips the empty key left by a press outside "Ok", and keys that Inkey reports with more than
    // one character.
    if (key.size() != 1) continue;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == key::kBackspace && !text.empty()) {
      text.pop_back();
      MouseHide();
      // The field is painted again to wipe the removed character, which drawing the shorter text
      // would leave standing.
      DrawField(x, y, w);
      draw_text();
      MouseShow();
    } else if (code == key::kEnter) {
      return text;
    } else if (code >= 30 && code <= 126) {
      if (static_cast<int>(text.size()) >= maxlen) {
        SpeakerTone(kBeepHz, kBeepTicks);
        continue;
      }
      text += key;
      MouseHide();
      draw_text();
      MouseShow();
    }
  }
}

void RunDialog() {
  // The 49 characters start at x 47 and end by 47 + 392 = 439, inside the field's right edge at 44
  // + 400 = 444.
  const std::string name = InputBox(40, 40, 50, 49, "Run...");
  // A name of four characters or fewer is compared whole, and one that matches no branch just
  // closes the dialog.
  const std::string ext = Lower(name.size() > 4 ? name.substr(name.size() - 4) : name);
  if (ext == ".zdi") {
    // The dialog has to be off the screen first, or OpenZdi would copy it into its new backup.
    RestoreDesktop();
    // CheckFile comes first because its listing supplies the name that FirstListed reads.
    if (CheckFile(name) == 1) OpenZdi(HasWildcards(name) ? FirstListed(name) : name);
  } else if (ext == ".exe") {
    auto& screen = M().screen;
    screen.Clear();
    MouseHide();
    screen.EnterText();
    M().dos.Shell(name);
    screen.Clear();
    screen.EnterGraphics();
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
  auto& dos = M().dos;
  dos.Open(name, FileMode::Input, kZdiChannel);
  std::string item;
  while (Lower(item) != "[end]") {
    item = ReadItem(kZdiChannel);
    // The end mark is handed to RunZdi too, before the loop tests it.
    RunZdi(item, kZdiChannel);
  }
  dos.Close(kZdiChannel);
  int16_t left = 0, right, x, y;
  do MouseStatus(left, right, x, y);
  while (left != -1);
  RestoreDesktop();
}

}  // namespace zef
