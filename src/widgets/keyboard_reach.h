#pragma once
// Keyboard reach: keys that work the menus, boxes and accessories, which otherwise answer the
// mouse alone. Off unless the person asks for it; while it is off nothing here reads a key.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zef {

bool KeyboardReach();
// One waiting key as the keyboard buffer gives it (empty for none); with keyboard reach off the
// keyboard is not read.
std::string ReachKey();
bool IsCharacter(std::string_view key, char character);
bool IsExtended(std::string_view key, uint8_t scan);  // character 0 and that scan code
bool IsShiftTab(std::string_view key);

// A push button a dialog lets Tab reach.
struct ReachButton {
  int16_t x, y;
  std::string_view caption;
};

// Which of a dialog's buttons Tab has reached, shown by a dotted frame around its caption.
class ButtonFocus {
 public:
  explicit ButtonFocus(std::span<const ReachButton> buttons) : buttons_(buttons) {}
  // Tab and Shift+Tab move the focus on and back, from none to the first or the last; true when
  // the key was one of them.
  bool Move(std::string_view key);
  bool Holds(std::string_view caption) const;
  // Draws the frame again, after the button was drawn over; the pointer hidden around it.
  void Show() const;
  void Drop();  // no button focused, its frame wiped
  void SetButtons(std::span<const ReachButton> buttons);

 private:
  void Frame(int colour) const;
  std::span<const ReachButton> buttons_;
  int focused_ = -1;
};

}  // namespace zef
