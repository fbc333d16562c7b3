/*
 * Recognises the keys of keyboard reach and moves a dotted frame among a dialog's buttons. A
 * dialog gives each key to ButtonFocus::Move, then asks Holds which button Enter is meant for.
 * ButtonFocus keeps only a view of the buttons, so their array must outlive it.
 */
#include "widgets/keyboard_reach.h"

#include "base/shell_state.h"
#include "machine/ega_colours.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "widgets/push_button.h"

namespace zef {

namespace {
constexpr uint8_t kTabScan = 0x0F;  // Shift+Tab comes as character 0 and Tab's scan code
constexpr uint16_t kDotted = 0xAAAA;
}  // namespace

bool KeyboardReach() { return S().keyboard_reach; }

std::string ReachKey() { return KeyboardReach() ? M().keyboard.Inkey() : std::string(); }

bool IsCharacter(std::string_view key, char character) { return key.size() == 1 && key[0] == character; }

bool IsExtended(std::string_view key, uint8_t scan) {
  return key.size() == 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == scan;
}

bool IsShiftTab(std::string_view key) { return IsExtended(key, kTabScan); }

bool ButtonFocus::Move(std::string_view key) {
  const bool on = IsCharacter(key, static_cast<char>(key::kTab));
  if ((!on && !IsShiftTab(key)) || buttons_.empty()) return false;
  const int count = static_cast<int>(buttons_.size());
  // The old frame is wiped while focused_ still names its button.
  Frame(kLightGray);
  // Adding count - 1 steps back without a negative remainder: with 3 buttons, going back from 0
  // gives (0 + 2) % 3 = 2.
  focused_ = focused_ < 0 ? (on ? 0 : count - 1) : (focused_ + (on ? 1 : count - 1)) % count;
  Show();
  return true;
}

bool ButtonFocus::Holds(std::string_view caption) const {
  return focused_ >= 0 && focused_ < static_cast<int>(buttons_.size()) &&
         buttons_[static_cast<size_t>(focused_)].caption == caption;
}

void ButtonFocus::Show() const { Frame(kBlack); }

void ButtonFocus::Drop() {
  Frame(kLightGray);
  focused_ = -1;
}

// Draws nothing, so a frame around an old button stays on the screen unless Drop is called first.
void ButtonFocus::SetButtons(std::span<const ReachButton> buttons) {
  buttons_ = buttons;
  focused_ = -1;
}

// Two pixels around the caption, inside the face and clear of the caption's pressed place.
void ButtonFocus::Frame(int colour) const {
  // With no button focused there is nothing to draw, so Show and Drop may be called at any time.
  if (focused_ < 0 || focused_ >= static_cast<int>(buttons_.size())) return;
  const ReachButton& b = buttons_[static_cast<size_t>(focused_)];
  const int x1 = b.x + 10, y1 = b.y + 6, x2 = PushButtonRight(b.x, b.caption) - 11, y2 = b.y + 17;
  auto& screen = M().screen;
  MouseHide();
  screen.Line(x1, y1, x2, y1, colour, kDotted);
  screen.Line(x1, y2, x2, y2, colour, kDotted);
  screen.Line(x1, y1, x1, y2, colour, kDotted);
  screen.Line(x2, y1, x2, y2, colour, kDotted);
  MouseShow();
}

}  // namespace zef
