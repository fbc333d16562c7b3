#include "features/accessories/calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "features/accessories/calculator_display.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "support/drawing_test.h"
#include "widgets/edge_probes.h"
#include "widgets/push_button.h"

namespace zef {
namespace {

using test::Area;
using test::DisplayShows;
using test::EdgeProbes;
using test::Probe;

constexpr int kBackground = 5;

struct Point {
  int x, y;
};

// Where a person clicks each key: inside its hit rectangle. 'o' is where those of "-" and "+"
// overlap, 'x' a spot of the window that holds no key.
Point KeyAt(char key) {
  switch (key) {
    case 'C': return {44, 170};
    case '/': return {77, 170};
    case '*': return {109, 170};
    case '-': return {141, 170};
    case '7': return {44, 191};
    case '8': return {77, 191};
    case '9': return {109, 191};
    case '4': return {44, 213};
    case '5': return {77, 213};
    case '6': return {109, 213};
    case '1': return {44, 235};
    case '2': return {77, 235};
    case '3': return {109, 235};
    case '0': return {62, 258};
    case '.': return {109, 258};
    case '+': return {144, 205};
    case '=': return {144, 252};
    case 'o': return {140, 183};
    default: return {25, 200};
  }
}
constexpr Point kCloseBox{169, 128};

class CalculatorTest : public DrawingTest {
 protected:
  CalculatorTest() {
    M().screen.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBackground);
    M().mouse.MoveTo(400, 300);
    MouseShow();
  }

  static void Keys(Input& input, std::string_view keys) {
    for (char key : keys) input.Click(KeyAt(key).x, KeyAt(key).y);
  }

  // Opens the Calculator, clicks the keys, takes a shot of the screen and closes it.
  Page ShotAfter(std::string_view keys) {
    Page shot;
    Input input(tm);
    Keys(input, keys);
    input.Then([&](Machine&) { shot = Snapshot(0); }).Click(kCloseBox.x, kCloseBox.y);
    Calculator();
    EXPECT_TRUE(input.done()) << keys;
    return shot;
  }

  // Whether the shot and a drawing agree within an area.
  static ::testing::AssertionResult LooksLike(const Page& shot, const Area& area, void (*draw)()) {
    M().screen.FilledBox(area.x1, area.y1, area.x2, area.y2, kBackground);
    draw();
    const Page drawn = Snapshot(0);
    for (int y = area.y1; y <= area.y2; ++y)
      for (int x = area.x1; x <= area.x2; ++x)
        if (At(shot, x, y) != At(drawn, x, y)) return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(CalculatorTest, WorksFromLeftToRightRoundingEveryStepToTheEvenNeighbour) {
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"7+3*2=", " 20"}, {"7/2=", " 4"},    {"5/2=", " 2"},         {"7/2*2=", " 8"},   {"2.5*2.5=", " 6"},
      {"9-12=", "-3"},   {"1/3*3=", " 0"},  {"1.2.3*10=", " 12"},   {"+5=", " 5"},      {"5*=", " 0"},
      {"7x+x2=", " 9"},  {"7+3C2=", "2"},   {"32767+0=", " 32767"}, {"8-9-9=", "-10"},  {"3", "3"},
      // the result stays shown and goes on into what follows, unless a number starts afresh
      {"7+3=", " 10"},   {"7+3=*2=", " 20"}, {"7+3==", " 10"},       {"7+3=5", "5"},     {"7+3=.5*4=", " 2"},
      // a slip shows "E" and starts afresh instead of ending the shell
      {"7/0=", "E"},     {"200*200=", "E"}, {"32767+1=", "E"},      {"9-9-32760-9=", "E"},
      {"7/0=2+3=", " 5"}, {"7/0=+4=", " 4"}, {"7/0=1", "1"},
  };
  // Each opening starts with nothing entered.
  for (const auto& c : cases) EXPECT_TRUE(DisplayShows(ShotAfter(c.keys), c.shown)) << c.keys;
}

TEST_F(CalculatorTest, ZeroKeyAddsNothingWhileTheOperandIsWorthZero) {
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"0", ""},        {"00", ""},  {"10", "10"}, {"100", "100"}, {".0", "."}, {".05", ".5"},
      {"1.05", "1.05"}, {"7+0", ""}, {"7+3=0", ""}, {"7+3=05", "5"},
  };
  // Each opening starts with nothing entered.
  for (const auto& c : cases) EXPECT_TRUE(DisplayShows(ShotAfter(c.keys), c.shown)) << c.keys;
}

TEST_F(CalculatorTest, OperandIsCutToFifteenCharacters) {
  EXPECT_TRUE(DisplayShows(ShotAfter("1234567890123456"), "123456789012345"));
  EXPECT_TRUE(DisplayShows(ShotAfter("12345678901234567.9"), "123456789012345"));
  EXPECT_TRUE(DisplayShows(ShotAfter("1.3456789012345+4"), "4"));
}

TEST_F(CalculatorTest, PressWhereMinusAndPlusOverlapDrawsBothAndAdds) {
  M().keyboard.Push('3');  // the Calculator never reads the keyboard
  Page held, result;
  Input input(tm);
  Keys(input, "7");
  input.Move(KeyAt('o').x, KeyAt('o').y).Down().Then([&](Machine&) { held = Snapshot(0); }).Up();
  Keys(input, "2=");
  input.Then([&](Machine&) { result = Snapshot(0); }).Click(kCloseBox.x, kCloseBox.y);
  Calculator();
  EXPECT_TRUE(input.done());
  EXPECT_TRUE(LooksLike(held, {131, 161, 159, 180}, [] { PushButton(129, 159, 1, "-"); }));
  EXPECT_TRUE(LooksLike(held, {131, 183, 158, 224}, [] {
    Bevel(129, 183, 160, 228, 1);
    DrawText("+", 142, 200, 0);
  }));
  EXPECT_TRUE(DisplayShows(result, " 9"));
  EXPECT_EQ(M().keyboard.Inkey(), "3");
}

TEST_F(CalculatorTest, OperatorsPastTheFiveHundredthOperandAreIgnored) {
  std::string keys = "1";
  for (int i = 0; i < 499; ++i) keys += "+1";
  keys += "+1=";  // the last "+" finds no slot, so the "1" goes on the 500th operand
  EXPECT_TRUE(DisplayShows(ShotAfter(keys), " 510"));
}

TEST_F(CalculatorTest, OpensOverTheScreenAndTheCloseBoxPutsItBack) {
  const Page before = Snapshot(0);
  const Page open = ShotAfter("");
  const struct {
    int x, y, colour;
  } field[] = {{30, 145, 8}, {100, 145, 8}, {166, 145, 8}, {30, 150, 8},  {30, 157, 8},
               {100, 157, 15}, {166, 157, 15}, {166, 150, 15}, {100, 150, 15}, {31, 146, 15}};
  for (const auto& p : field) EXPECT_EQ(At(open, p.x, p.y), p.colour) << p.x << "," << p.y;
  // Every key released: light top-left edge, dark bottom-right one.
  const struct {
    int x, y, width;
  } buttons[] = {{32, 159, 1},  {65, 159, 1},  {97, 159, 1},  {129, 159, 1}, {32, 181, 1}, {65, 181, 1},
                 {97, 181, 1},  {32, 203, 1},  {65, 203, 1},  {97, 203, 1},  {32, 225, 1}, {65, 225, 1},
                 {97, 225, 1},  {32, 247, 5},  {97, 247, 1}};
  for (const auto& b : buttons) {
    EXPECT_EQ(At(open, b.x + 2, b.y + 2), 15) << b.x << "," << b.y;
    EXPECT_EQ(At(open, b.x + 8 * b.width + 22, b.y + 21), 8) << b.x << "," << b.y;
  }
  for (int top : {183, 227}) {
    EXPECT_EQ(At(open, 131, top), 15) << top;
    EXPECT_EQ(At(open, 158, top + 41), 8) << top;
  }
  EXPECT_TRUE(SamePage(Snapshot(0), before));
  EXPECT_TRUE(M().mouse.pointer_visible());
  EXPECT_TRUE(DisplayShows(open, ""));
}

// Where each key answers, and where its light top-left edge lies, dark while the key is drawn
// pressed: (x + 2, y + 2) of a button at (x, y), (x1 + 2, y1) of a panel with its corners.
struct KeyArea {
  char key;
  Area hit;
  int edge_x, edge_y;
};
constexpr KeyArea kKeyAreas[] = {
    {'C', {32, 159, 56, 180}, 34, 161},   {'/', {65, 159, 89, 180}, 67, 161},   {'*', {97, 159, 121, 180}, 99, 161},
    {'-', {129, 159, 153, 184}, 131, 161}, {'7', {32, 181, 56, 202}, 34, 183},   {'8', {65, 181, 89, 202}, 67, 183},
    {'9', {97, 181, 121, 202}, 99, 183},  {'4', {32, 203, 56, 224}, 34, 205},   {'5', {65, 203, 89, 224}, 67, 205},
    {'6', {97, 203, 121, 224}, 99, 205},  {'1', {32, 225, 56, 246}, 34, 227},   {'2', {65, 225, 89, 246}, 67, 227},
    {'3', {97, 225, 121, 246}, 99, 227},  {'0', {32, 247, 92, 270}, 34, 249},   {'.', {97, 247, 121, 272}, 99, 249},
    {'+', {129, 183, 160, 230}, 131, 183}, {'=', {129, 231, 160, 274}, 131, 227},
};

TEST_F(CalculatorTest, APressDrawsPressedEveryKeyWhoseAreaHoldsItAndNoOther) {
  for (const KeyArea& pressed : kKeyAreas) {
    for (const Probe& p : EdgeProbes(pressed.hit)) {
      Page held;
      Input input(tm);
      input.Move(p.x, p.y).Down().Then([&](Machine&) { held = Snapshot(0); }).Up();
      input.Click(kCloseBox.x, kCloseBox.y);
      Calculator();
      EXPECT_TRUE(input.done());
      for (const KeyArea& k : kKeyAreas) {
        EXPECT_EQ(At(held, k.edge_x, k.edge_y), k.hit.Holds(p.x, p.y) ? 8 : 15)
            << "a press " << p.where << " of '" << pressed.key << "' and the key '" << k.key << "'";
      }
    }
  }
}

TEST_F(CalculatorTest, TheCloseBoxAnswersOnItsFace) {
  // DrawWindow's close box at (180 - 16, 120 + 4) covers columns x - 1 to x + 11, rows y - 1 to y + 10.
  const Area face{164 - 1, 124 - 1, 164 + 11, 124 + 10};
  for (const Probe& p : EdgeProbes(face)) {
    Input input(tm);
    input.Click(p.x, p.y).Click(kCloseBox.x, kCloseBox.y);
    Calculator();
    EXPECT_EQ(input.left(), face.Holds(p.x, p.y) ? 3u : 0u) << p.where << ": the press that closes it is left";
  }
}

}  // namespace
}  // namespace zef
