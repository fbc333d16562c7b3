/*
 * Builds the picture a person sees from the screen and mouse devices, and turns host input into
 * what the shell can read. A frame is laid in order: the shown page or text as colour indices, the
 * text cursor, then the pointer on top. FrameMarks uses the same blink rule, CursorShown, so a
 * blink counts as a change. HeldButtons puts off a release until a read has seen its press.
 */
#include "hosts/common/host_screen.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "machine/clock.h"
#include "machine/shown_screen.h"
#include "util/cp437.h"

namespace zef {

namespace {

// The text cursor: the cell's two lines under its glyph.
constexpr int kCursorFirstLine = 11, kCursorLastLine = 12;

// The pointer, hot spot at the tip: '#' black outline, '.' white.
constexpr std::array<std::string_view, 19> kArrow = {
    "#",          "##",         "#.#",          "#..#",         "#...#",
    "#....#",     "#.....#",    "#......#",     "#.......#",    "#........#",
    "#.........#", "#......####", "#...#..#",    "#..##..#",     "#.#  #..#",
    "##   #..#",  "#     #..#", "      #..#",   "       ##",
};

}  // namespace

// Time is cut into periods of 266666 microseconds and the cursor shows in the even ones: at 300000
// the division gives 1, so it is hidden.
bool CursorShown(const ScreenDevice& screen, uint64_t now) {
  return screen.mode() == ScreenMode::Text && (now / kCursorBlinkMicros) % 2 == 0;
}

void ComposeFrame(const ScreenDevice& screen, const MouseDriver& mouse, bool cursor_shown,
                  std::vector<uint8_t>& inks) {
  if (screen.mode() == ScreenMode::Graphics) {
    // Copied into the frame the host keeps, so a frame costs no allocation.
    const uint8_t* page = screen.page(screen.shown_page());
    inks.assign(page, page + size_t{kScreenWidth} * kScreenHeight);
  } else {
    inks = ShownIndices(screen);
  }
  // Masking has to come before the pointer is drawn: its colours 16 and 17 would turn into 0 and
  // 1.
  for (uint8_t& ink : inks) ink &= 15;
  if (cursor_shown) {
    const int row = screen.cursor_row(), column = std::min(screen.cursor_column(), kTextColumns);
    const uint8_t colour = screen.cell(row, column).fg & 15;
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
      uint8_t* at = inks.data() + static_cast<size_t>((row - 1) * kTextCellHeight + line) * kScreenWidth + (column - 1) * 8;
      std::fill(at, at + 8, colour);
    }
  }
  if (!mouse.pointer_visible()) return;
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    const int y = mouse.y() + row;
    if (y >= kScreenHeight) break;
    for (int column = 0; column < static_cast<int>(kArrow[row].size()); ++column) {
      const int x = mouse.x() + column;
      const char dot = kArrow[row][column];
      // A pointer near the right edge is cut off there: at x 638 only its columns 0 and 1 are
      // drawn.
      if (x >= kScreenWidth || dot == ' ') continue;
      inks[static_cast<size_t>(y) * kScreenWidth + x] = dot == '#' ? kPointerBlack : kPointerWhite;
    }
  }
}

uint64_t NextClockTick(double clock_start, uint64_t now) {
  const double seconds = clock_start + static_cast<double>(now) / 1e6;
  // The floor plus one gives a tick strictly after now, so a time right on a tick gets the
  // following one.
  const double next = (std::floor(seconds * kTicksPerSecond) + 1) / kTicksPerSecond;
  return static_cast<uint64_t>(std::ceil((next - clock_start) * 1e6)) + 200;
}

void HeldButtons::Set(MouseDriver& mouse, int button, bool down, uint64_t now) {
  if (down) {
    press_read_[button] = false;
    // A new press drops a release still pending, which would otherwise lift this press.
    release_pending_[button] = false;
    pressed_at_[button] = now;
    mouse.SetButton(button, true);
  } else if (!press_read_[button] || now - pressed_at_[button] < kShortestClickMicros) {
    // Pressed at 1000 and released at 5000, the button was down for 4000 of the 40000 microseconds
    // it needs: the mouse keeps it down, and ReleaseSeen lets it go from 41000 on, once a read has
    // seen it.
    release_pending_[button] = true;
  } else {
    mouse.SetButton(button, false);
  }
}

void HeldButtons::ReleaseSeen(MouseDriver& mouse, uint64_t now) {
  for (int button = 0; button < 2; ++button) {
    if (release_pending_[button] && press_read_[button] && now - pressed_at_[button] >= kShortestClickMicros) {
      release_pending_[button] = false;
      mouse.SetButton(button, false);
    }
  }
}

void FrameMarks::Shown(const ScreenDevice& screen, const MouseDriver& mouse, uint64_t now) {
  generation_ = screen.generation();
  cursor_ = CursorShown(screen, now);
  pointer_ = mouse.pointer_visible();
  x_ = mouse.x();
  y_ = mouse.y();
}

bool FrameMarks::Changed(const ScreenDevice& screen, const MouseDriver& mouse, uint64_t now) const {
  return screen.generation() != generation_ || CursorShown(screen, now) != cursor_ ||
         mouse.pointer_visible() != pointer_ || (mouse.pointer_visible() && (mouse.x() != x_ || mouse.y() != y_));
}

bool TypeText(Keyboard& keyboard, std::string_view utf8) {
  const auto bytes = Cp437FromUtf8(utf8);
  if (!bytes) return false;
  bool typed = false;
  for (const char c : *bytes) {
    const auto character = static_cast<uint8_t>(c);
    if (character < 32 || character == 127) continue;
    keyboard.Push(character);
    typed = true;
  }
  return typed;
}

}  // namespace zef
