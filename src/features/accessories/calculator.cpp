#include "features/accessories/calculator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "base/rect.h"
#include "gfx/chrome.h"
#include "gfx/frames.h"
#include "gfx/page_backup.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "widgets/facing_parts.h"
#include "widgets/keyboard_reach.h"
#include "widgets/push_button.h"
#include "widgets/waits.h"

namespace zef {

namespace {

constexpr int kSlots = 500;
constexpr size_t kMaxOperandLength = 15;  // two cells fewer than the display's 17

enum Action : int16_t { kNone = 0, kClear = 1, kDivide = 2, kMultiply = 3, kSubtract = 4, kAdd = 5, kEquals = 6 };

// A push button at (x, y), or a tall panel with its corners and a label that may move when pressed.
struct Control {
  std::string_view label;
  bool panel;
  Rect at;  // the button's top-left corner in x1, y1; the panel's corners
  int16_t label_x, label_y, pressed_label_x, pressed_label_y;
  Insets hit;  // where the key answers, in from the button's extent or the panel's corners
  char append;  // the character a digit or point key adds, else 0
  Action action;

  constexpr Rect Hit() const { return (panel ? at : PushButtonExtent(at.x1, at.y1, label)).Inset(hit); }
};

// A key answers from its corner to 8 columns short of its right end and down to its face's last
// row, where the key below begins.
constexpr Insets kKey{0, 0, 8, 2};
// The wide "0" answers to 4 columns short of its end and down to its extent's last row.
constexpr Insets kWideKey{0, 0, 4, 0};
// "-" and "." answer 2 rows past their extents; that of "-" reaches into the area of "+", which
// then wins.
constexpr Insets kLongKey{0, 0, 8, -2};
// The panels answer across their corners and 2 rows below them, "=" only from below the area of "+".
constexpr Insets kPlusPanel{0, 0, 0, -2};
constexpr Insets kEqualsPanel{0, 4, 0, -2};

// Drawn and hit-tested in this order.
constexpr std::array<Control, 17> kControls = {{
    {"C", false, {32, 159, 0, 0}, 0, 0, 0, 0, kKey, 0, kClear},
    {"/", false, {65, 159, 0, 0}, 0, 0, 0, 0, kKey, 0, kDivide},
    {"*", false, {97, 159, 0, 0}, 0, 0, 0, 0, kKey, 0, kMultiply},
    {"-", false, {129, 159, 0, 0}, 0, 0, 0, 0, kLongKey, 0, kSubtract},
    {"7", false, {32, 181, 0, 0}, 0, 0, 0, 0, kKey, '7', kNone},
    {"8", false, {65, 181, 0, 0}, 0, 0, 0, 0, kKey, '8', kNone},
    {"9", false, {97, 181, 0, 0}, 0, 0, 0, 0, kKey, '9', kNone},
    {"4", false, {32, 203, 0, 0}, 0, 0, 0, 0, kKey, '4', kNone},
    {"5", false, {65, 203, 0, 0}, 0, 0, 0, 0, kKey, '5', kNone},
    {"6", false, {97, 203, 0, 0}, 0, 0, 0, 0, kKey, '6', kNone},
    {"1", false, {32, 225, 0, 0}, 0, 0, 0, 0, kKey, '1', kNone},
    {"2", false, {65, 225, 0, 0}, 0, 0, 0, 0, kKey, '2', kNone},
    {"3", false, {97, 225, 0, 0}, 0, 0, 0, 0, kKey, '3', kNone},
    {"0    ", false, {32, 247, 0, 0}, 0, 0, 0, 0, kWideKey, '0', kNone},
    {".", false, {97, 247, 0, 0}, 0, 0, 0, 0, kLongKey, '.', kNone},
    {"+", true, {129, 183, 160, 228}, 140, 198, 142, 200, kPlusPanel, 0, kAdd},
    {"=", true, {129, 227, 160, 272}, 140, 242, 140, 242, kEqualsPanel, 0, kEquals},
}};

constexpr Rect kWindow{20, 120, 180, 272};

constexpr Rect kField{30, 145, 166, 157};
constexpr int16_t kTextRight = 166, kTextY = 147;

// Slots count from 1, as the operands and operators are numbered; slot k of the operators stands
// between operands k and k + 1.
struct Sum {
  std::array<std::string, kSlots + 1> operands;
  std::array<int16_t, kSlots + 1> operators{};
  int16_t current = 1;
  int16_t count = 0;
  Action pending = kNone;
  bool result_stands = false;  // operand 1 is the last result: a digit starts a new number
  bool failed = false;         // the display shows "E" until the next click
};

void DrawControl(const Control& c, int16_t pressed) {
  if (!c.panel) {
    PushButton(c.at.x1, c.at.y1, pressed, c.label);
    return;
  }
  Bevel(c.at.x1, c.at.y1, c.at.x2, c.at.y2, pressed);
  DrawText(c.label, pressed ? c.pressed_label_x : c.label_x, pressed ? c.pressed_label_y : c.label_y, kBlack);
}

void DrawPad() {
  for (const Control& c : kControls) DrawControl(c, 0);
}

void ShowInField(std::string_view text) {
  M().screen.FilledBox(kField.x1 + 1, kField.y1 + 1, kField.x2 - 1, kField.y2 - 1, kWhite);
  DrawText(text, static_cast<int16_t>(kTextRight - 8 * static_cast<int>(text.size())), kTextY, kBlack);
}

void DrawField() { SunkenField(kField.x1, kField.y1, kField.x2, kField.y2); }

// The keys where each answers, and the close box; the display, empty at first, as the field.
FacingLayer CalculatorFacing() {
  FacingLayer layer{.kind = FacingKind::Calculator, .title = "Calculator", .field = std::string()};
  for (const Control& c : kControls) {
    const std::string_view label = c.label.substr(0, c.label.find(' '));
    layer.controls.push_back({FacingControl::Role::Key, std::string(label), true, BoxOf(c.Hit())});
  }
  layer.controls.push_back(ButtonFacing("Close", WindowCloseBox(kWindow)));
  return layer;
}

void Append(Sum& sum, char key) {
  if (sum.result_stands) {
    sum.operands[1].clear();
    sum.result_stands = false;
  }
  std::string& operand = sum.operands[sum.current];
  // No number starts with 0, and none goes on with it while its value is still 0 (".0" included).
  if (key == '0' && LeadingNumber(operand) == 0) return;
  operand.push_back(key);
}

void StartAfresh(Sum& sum) {
  for (int k = 1; k <= sum.current; ++k) sum.operands[k].clear();
  sum.current = 1;
  sum.count = 0;
  sum.result_stands = false;
}

// x op y rounded to the even neighbour; false for a division by 0 or a result past 16 bits.
bool Apply(int16_t code, double x, double y, double& result) {
  double exact = 0;
  switch (code) {
    case kDivide:
      if (y == 0) return false;
      exact = x / y;
      break;
    case kMultiply:
      exact = x * y;
      break;
    case kSubtract:
      exact = x - y;
      break;
    default:
      exact = x + y;
      break;
  }
  result = std::nearbyint(exact);
  return result >= -32768 && result <= 32767;
}

// A slip of the finger shows "E" and starts afresh; it does not end the shell.
void Evaluate(Sum& sum) {
  for (int k = 1; k < sum.current; ++k) {
    double result;
    if (!Apply(sum.operators[k], LeadingNumber(sum.operands[k]), LeadingNumber(sum.operands[k + 1]), result)) {
      StartAfresh(sum);
      sum.failed = true;
      return;
    }
    sum.operands[k + 1] = NumberText(result);
  }
  std::string result = sum.operands[sum.current];
  StartAfresh(sum);
  sum.operands[1] = std::move(result);
  sum.result_stands = true;
}

void CarryOut(Sum& sum) {
  switch (sum.pending) {
    case kNone:
      break;
    case kClear:
      StartAfresh(sum);
      break;
    case kEquals:
      Evaluate(sum);
      break;
    default:
      // The lists end at 500 operands: operators past the last slot are ignored.
      if (sum.count == kSlots - 1) break;
      sum.result_stands = false;
      sum.operators[++sum.count] = sum.pending;
      ++sum.current;
      break;
  }
  sum.pending = kNone;
}

// Keyboard reach: the control a key stands for, or none. Escape stands for "C" as well.
const Control* ControlForKey(std::string_view key) {
  if (key.size() != 1) return nullptr;
  char c = key[0];
  if (c == static_cast<char>(key::kEnter)) c = '=';
  if (c == static_cast<char>(key::kEscape) || c == 'c') c = 'C';
  for (const Control& control : kControls)
    if (control.label.front() == c) return &control;
  return nullptr;
}

bool Untouched(const Sum& sum) { return sum.current == 1 && sum.operands[1].empty(); }

}  // namespace

void Calculator() {
  MouseHide();
  M().screen.CopyPage(0, 1);
  DrawWindow(kWindow.x1, kWindow.y1, kWindow.x2, kWindow.y2, "Calculator");
  DrawField();
  DrawPad();
  MouseShow();
  const FacingScope faced(M().facing, CalculatorFacing());

  Sum sum;
  for (;;) {
    WaitRelease();
    // With keyboard reach a key works its control as a click on it would; Escape on a calculator
    // with nothing in it closes it, as the close box does.
    const std::string key = WaitPressOrKey();
    const Control* keyed = ControlForKey(key);
    const bool close = key.empty() ? WindowCloseBox(kWindow).HoldsPointer()
                                   : IsCharacter(key, static_cast<char>(key::kEscape)) && Untouched(sum);
    if (close) {
      WaitRelease();
      RestoreDesktop();
      return;
    }
    if (!key.empty() && !keyed) continue;
    for (const Control& c : kControls) {
      if (key.empty() ? !c.Hit().HoldsPointer() : &c != keyed) continue;
      MouseHide();
      DrawControl(c, 1);
      if (c.append != 0) Append(sum, c.append);
      if (c.action != kNone) sum.pending = c.action;
      MouseShow();
    }
    WaitRelease();
    std::string& operand = sum.operands[sum.current];
    if (operand.size() > kMaxOperandLength) operand.resize(kMaxOperandLength);
    MouseHide();
    sum.failed = false;
    CarryOut(sum);
    DrawPad();
    const std::string_view shown = sum.failed ? std::string_view("E") : std::string_view(sum.operands[sum.current]);
    ShowInField(shown);
    MouseShow();
    // The display's own blank before a number is not part of what it reads.
    M().facing.SetField(FacingKind::Calculator, std::string(shown.substr(shown.starts_with(' ') ? 1 : 0)));
  }
}

}  // namespace zef
