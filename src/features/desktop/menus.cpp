#include "features/desktop/menus.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "base/rect.h"
#include "base/shell_state.h"
#include "features/accessories/calculator.h"
#include "features/accessories/options.h"
#include "features/accessories/printer_setup.h"
#include "features/desktop/desktop.h"
#include "features/desktop/run_dialog.h"
#include "gfx/chrome.h"
#include "gfx/page_backup.h"
#include "gfx/text.h"
#include "machine/dos/console.h"
#include "machine/ega_colours.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "sound/wav.h"
#include "widgets/facing_parts.h"
#include "widgets/keyboard_reach.h"
#include "widgets/message_boxes.h"

namespace zef {

namespace {

constexpr int16_t kTitleBottom = 14;

// A title's rectangle on the bar, lit while its menu is open; its text carries leading blanks so
// that the word lands on its place when drawn from (20, 3).
struct Title {
  std::string_view text;
  int16_t x1, x2;
  constexpr Rect Area() const { return {x1, 0, x2, kTitleBottom}; }
};

constexpr Title kFileTitle{"File", 17, 55};
constexpr Title kOptionsTitle{"            Options", 115, 176};
constexpr Title kControlTitle{"                     Control", 187, 246};
constexpr Rect kSystemButton{0, 0, 10, kTitleBottom};
// Edit is only drawn: it never opens.
constexpr Rect kEditTitle{68, 0, 99, kTitleBottom};

struct Item {
  std::string_view text;
  int16_t x, y;
  int16_t id;  // the choice it stands for in its menu's dispatch
  // An item that is not live is drawn grey and never handed to MenuItem, so its id of 0 cannot be
  // returned as a choice.
  bool live;
};

struct Separator {
  int16_t x1, y, x2;
};

struct Menu {
  const Title* title;  // none for the system menu, which leaves the bar alone
  // The height in steps of 10 pixels, not the number of items: the File menu has six items but
  // needs 8 rows to make room for its separator.
  int16_t x, y, rows;
  std::span<const Item> items;
  const Separator* separator;
};

constexpr Separator kFileSeparator{18, 73, 139};
constexpr Separator kSystemSeparator{3, 32, 122};

constexpr Item kFileItems[] = {{"New...", 21, 19, 0, false},  {"Open", 21, 29, 0, false},
                               {"Move...", 21, 39, 0, false}, {"Copy...", 21, 49, 0, false},
                               {"Delete..", 21, 59, 0, false}, {"Run...", 21, 79, 1, true}};
constexpr Item kOptionsItems[] = {{"Options...", 119, 19, 1, true}, {"Printer", 119, 29, 2, true}};
constexpr Item kControlItems[] = {{"Reboot", 190, 19, 1, true}, {"Exit Zef", 190, 30, 2, true}};
constexpr Item kSystemItems[] = {{"About Zef 2...", 4, 19, 1, true},
                                 {"DOS Shell", 4, 39, 2, true},
                                 {"Calculator", 4, 49, 3, true}};

constexpr Menu kFileMenu{&kFileTitle, 17, 15, 8, kFileItems, &kFileSeparator};
constexpr Menu kOptionsMenu{&kOptionsTitle, 115, 15, 3, kOptionsItems, nullptr};
constexpr Menu kControlMenu{&kControlTitle, 187, 15, 3, kControlItems, nullptr};
constexpr Menu kSystemMenu{nullptr, 0, 15, 5, kSystemItems, &kSystemSeparator};

// Where a click lights an item: inside its band, not on its edge.
constexpr Rect ClickBand(int16_t x, int16_t y) {
  return {static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 117),
          static_cast<int16_t>(y + 7)};
}

std::string_view TitleName(const Title& title) { return title.text.substr(title.text.find_first_not_of(' ')); }

FacingLayer MenuFacing(const Menu& menu) {
  FacingLayer layer{.kind = FacingKind::Menu, .title = menu.title ? std::string(TitleName(*menu.title)) : "System"};
  for (const Item& item : menu.items)
    layer.controls.push_back({FacingControl::Role::Item, std::string(item.text), item.live, BoxOf(ClickBand(item.x, item.y))});
  return layer;
}

// The open menu's item lit (or none, -1) for whoever listens.
void FaceLitItem(std::string_view text, bool lit) {
  Facing& facing = M().facing;
  const FacingLayer* menu = facing.Front();
  if (!menu || menu->kind != FacingKind::Menu) return;
  int index = -1;
  for (size_t i = 0; lit && i < menu->controls.size(); ++i)
    if (menu->controls[i].name == text) index = static_cast<int>(i);
  facing.Highlight(FacingKind::Menu, index);
}

// The menus as they stand on the bar, left to right, for the arrows; Edit has none.
constexpr const Menu* kBar[] = {&kSystemMenu, &kFileMenu, &kOptionsMenu, &kControlMenu};
constexpr int16_t kBarMenus = std::size(kBar);
constexpr int16_t kFirstOnBar = 1;  // File

int16_t PlaceOnBar(const Menu& menu) {
  return static_cast<int16_t>(std::find(std::begin(kBar), std::end(kBar), &menu) - std::begin(kBar));
}

// An item's band, where the pointer keeps it lit; its highlight reaches 2 further up and to the
// left, around the text.
constexpr Rect ItemBand(int16_t x, int16_t y) {
  return {x, y, static_cast<int16_t>(x + 118), static_cast<int16_t>(y + 8)};
}

// Entry needs the inside; staying needs only the edge.
bool PointerEnters(const Rect& band) {
  int16_t left, right, px, py;
  MouseStatus(left, right, px, py);
  return band.x1 < px && px < band.x2 && band.y1 < py && py < band.y2;
}

void DrawItem(std::string_view text, int16_t x, int16_t y, bool lit) {
  const Rect box = ItemBand(x, y).Inset({-2, -2, 0, 0});
  MouseHide();
  M().screen.FilledBox(box.x1, box.y1, box.x2, box.y2, lit ? S().settings.selectc : kLightGray);
  DrawText(text, x, y, lit ? kWhite : kBlack);
  MouseShow();
}

// Keyboard reach: the live item the arrows lit, drawn as the pointer lights one. The pointer
// entering an item takes the highlight over.
class KeyHighlight {
 public:
  explicit KeyHighlight(const Menu& menu) : items_(menu.items) {}

  // To the next live item up or down, round the ends; from none, the first or the last.
  void Step(int by) {
    const int count = static_cast<int>(items_.size());
    int at = lit_;
    for (int tries = 0; tries < count; ++tries) {
      at = at < 0 ? (by > 0 ? 0 : count - 1) : (at + by + count) % count;
      if (items_[static_cast<size_t>(at)].live) break;
    }
    if (at < 0 || !items_[static_cast<size_t>(at)].live || at == lit_) return;
    Off();
    lit_ = at;
    Draw(true);
  }

  void OffWhenThePointerEnters() {
    if (lit_ < 0) return;
    for (const Item& item : items_)
      if (item.live && PointerEnters(ItemBand(item.x, item.y))) return Off();
  }

  int16_t Choice() const { return lit_ < 0 ? 0 : items_[static_cast<size_t>(lit_)].id; }

 private:
  void Off() {
    if (lit_ >= 0) Draw(false);
    lit_ = -1;
  }
  void Draw(bool lit) const {
    const Item& item = items_[static_cast<size_t>(lit_)];
    DrawItem(item.text, item.x, item.y, lit);
    FaceLitItem(item.text, lit);
  }

  std::span<const Item> items_;
  int lit_ = -1;
};

// Keyboard reach: what a key does in an open menu; true when it closes the menu.
bool MenuKey(const Menu& menu, std::string_view key, KeyHighlight& highlight) {
  if (IsExtended(key, key::kDown) || IsExtended(key, key::kUp)) {
    highlight.Step(IsExtended(key, key::kDown) ? 1 : -1);
    return false;
  }
  if (IsExtended(key, key::kLeft) || IsExtended(key, key::kRight)) {
    const int16_t by = IsExtended(key, key::kRight) ? 1 : kBarMenus - 1;
    S().menu.next_menu = static_cast<int16_t>((PlaceOnBar(menu) + by) % kBarMenus);
    return true;
  }
  if (IsCharacter(key, static_cast<char>(key::kEnter)) && highlight.Choice() != 0) {
    S().menu.MenuChoice = highlight.Choice();
    return true;
  }
  return IsCharacter(key, static_cast<char>(key::kEscape));
}

// Draws the menu over a fresh page 1 backup and tracks it until a press closes it. The screen is
// left as it stands: the dispatch decides how it is put back.
int16_t OpenAndTrack(const Menu& menu) {
  auto& screen = M().screen;
  const FacingScope faced(M().facing, MenuFacing(menu));
  MouseHide();
  screen.CopyPage(0, 1);
  if (menu.title) {
    const Rect lit = menu.title->Area();
    screen.FilledBox(lit.x1, lit.y1, lit.x2, lit.y2, S().settings.selectc);
    DrawText(menu.title->text, 20, 3, kWhite);
  }
  MenuPanel(menu.x, menu.y, menu.rows);
  for (const Item& item : menu.items) DrawText(item.text, item.x, item.y, item.live ? kBlack : kDarkGray);
  if (menu.separator) EtchedLine(menu.separator->x1, menu.separator->y, menu.separator->x2);
  MouseShow();
  WaitRelease();
  S().menu.MenuChoice = 0;

  KeyHighlight highlight(menu);
  // Keyboard reach: after a key the keys lead, and a pointer resting on an item does not take
  // the highlight until it moves or presses.
  int16_t left, right, x, y, rest_x = 0, rest_y = 0;
  bool keys_lead = std::exchange(S().menu.opened_by_key, false);
  if (keys_lead) {
    highlight.Step(1);
    MouseStatus(left, right, rest_x, rest_y);
  }
  for (;;) {
    MouseStatus(left, right, x, y);
    if (keys_lead && (x != rest_x || y != rest_y || left == -1)) keys_lead = false;
    if (!keys_lead) {
      if (KeyboardReach()) highlight.OffWhenThePointerEnters();
      for (const Item& item : menu.items)
        if (item.live) MenuItem(item.text, item.x, item.y, item.id);
    }
    if (left == -1) break;
    const std::string key = ReachKey();
    if (key.empty()) continue;
    if (MenuKey(menu, key, highlight)) break;
    keys_lead = true;
    rest_x = x;
    rest_y = y;
  }
  return S().menu.MenuChoice;
}

// Keyboard reach: opens the menus from `place` on, for as long as the arrows go on to another.
void OpenFromKeys(int16_t place) {
  constexpr void (*kOpen[])() = {SystemMenu, FileMenu, OptionsMenu, ControlMenu};
  static_assert(std::size(kOpen) == kBarMenus);
  MenuState& state = S().menu;
  while (place >= 0 && place < kBarMenus) {
    state.next_menu = -1;
    state.opened_by_key = true;
    kOpen[place]();
    place = state.next_menu;
  }
  state.next_menu = -1;
  state.opened_by_key = false;
}

void EnterShellDirectory() {
  const std::string& folder = S().settings.shell_directory;
  // ChDir alone does not change the current drive in DOS, so a folder such as "D:\ZEF" needs drive
  // D selected first. A path without a drive stays on the current one.
  if (folder.size() >= 2 && folder[1] == ':') M().dos.SetCurrentDrive(folder[0]);
  M().dos.ChDir(folder);
}

// "Exit Zef": a grid of black dots drawn behind the shown page, then shown at once.
[[noreturn]] void ExitSequence() {
  auto& screen = M().screen;
  MouseHide();
  screen.CopyPage(0, 1);
  screen.SetPages(0, 1);
  for (int y = 0; y <= kScreenHeight; y += 2)
    for (int x = 0; x <= kScreenWidth; x += 4) screen.Pset(x, y, kBlack);
  screen.SetPages(0, 0);
  MouseShow();
  throw ProgramEnd{0};
}

void DosShell() {
  auto& screen = M().screen;
  screen.Clear();
  MouseHide();
  screen.EnterText();
  screen.Print("Type 'EXIT' to return to Zef.");
  {
    const PromptFacing prompt;
    M().dos.Shell("");
  }
  screen.Print("Returning to Zef.  Please Wait.");
  screen.Clear();
  screen.EnterGraphics();
  EnterShellDirectory();
  DrawDesktop();
  MouseShow();
  RestoreDesktop();
}

}  // namespace

void MenuBarClick() {
  // Each test reads the pointer anew and still runs after the menu of an earlier one has closed.
  if (kFileTitle.Area().HoldsPointer()) FileMenu();
  if (kOptionsTitle.Area().HoldsPointer()) OptionsMenu();
  if (kControlTitle.Area().HoldsPointer()) ControlMenu();
  if (kSystemButton.HoldsPointer()) SystemMenu();
  // An arrow in a menu the mouse opened goes on to the next one as from the keyboard.
  if (S().menu.next_menu >= 0) OpenFromKeys(S().menu.next_menu);
}

void MenuBarKeys() { OpenFromKeys(kFirstOnBar); }

void FileMenu() {
  const int16_t choice = OpenAndTrack(kFileMenu);
  // Closes the menu before the dialog opens, so that the dialog does not find the menu beneath it.
  RestoreDesktop();
  if (choice == 1) RunDialog();
}

void OptionsMenu() {
  const int16_t choice = OpenAndTrack(kOptionsMenu);
  RestoreDesktop();
  if (choice == 1) {
    OptionsDialog();
  } else if (choice == 2) {
    PrinterSetup();
  }
}

void ControlMenu() {
  const int16_t choice = OpenAndTrack(kControlMenu);
  RestoreDesktop();
  if (choice == 1) {
    ConfirmReboot();
    // Reached when the confirmation returns, to clear its box away.
    RestoreDesktop();
  } else if (choice == 2) {
    ExitSequence();
  }
}

void SystemMenu() {
  const int16_t choice = OpenAndTrack(kSystemMenu);
  if (choice == 2) {
    DosShell();
    // DosShell has already drawn the desktop and renewed page 1, so the restore below is not
    // needed.
    return;
  }
  RestoreDesktop();
  if (choice == 1) {
    AboutBox();
    RestoreDesktop();
  } else if (choice == 3) {
    Calculator();
    RestoreDesktop();
  }
}

void MenuPanel(int16_t x, int16_t y, int16_t rows) {
  if (S().settings.sounds == 1) PlayWav(S().settings.menusound);
  auto& screen = M().screen;
  const int r = x + 125;
  const int b = y + 10 * rows + 3;
  screen.FilledBox(x, y, r, b, kLightGray);
  screen.Box(x, y, r, b, kWhite);
  screen.Line(r, y, r, b, kBlack);
  screen.Line(x + 124, y + 1, x + 124, b, kDarkGray);
  screen.Line(x, b, r, b, kBlack);
  screen.Line(x + 1, b - 1, x + 124, b - 1, kDarkGray);
}

void MenuItem(std::string_view text, int16_t x, int16_t y, int16_t id) {
  const Rect band = ItemBand(x, y);
  if (!PointerEnters(band)) return;
  DrawItem(text, x, y, true);
  FaceLitItem(text, true);
  while (band.HoldsPointer()) {
    int16_t left, right, px, py;
    MouseStatus(left, right, px, py);
    if (left == -1) {
      S().menu.MenuChoice = id;
      break;
    }
  }
  DrawItem(text, x, y, false);
  // The item chosen stays the one the person faces until its menu closes.
  if (S().menu.MenuChoice != id) FaceLitItem(text, false);
}

std::vector<FacingControl> MenuBarFacing() {
  using Role = FacingControl::Role;
  return {{Role::Title, "System menu", true, BoxOf(kSystemButton)},
          {Role::Title, std::string(TitleName(kFileTitle)), true, BoxOf(kFileTitle.Area())},
          {Role::Title, "Edit", false, BoxOf(kEditTitle)},
          {Role::Title, std::string(TitleName(kOptionsTitle)), true, BoxOf(kOptionsTitle.Area())},
          {Role::Title, std::string(TitleName(kControlTitle)), true, BoxOf(kControlTitle.Area())}};
}

}  // namespace zef
