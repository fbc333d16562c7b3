#pragma once
// Typing at the text screen in tests: keys pushed as the shell reads the keyboard, each run of
// keys waiting for its cue on the screen, and the screen read back as lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef::test {

// The text screen as lines without their trailing blanks, the blank rows at the bottom dropped.
inline std::vector<std::string> ScreenLines() {
  std::vector<std::string> lines;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      line += static_cast<char>(M().screen.cell(row, column).ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

inline std::string ScreenText() {
  std::string text;
  for (const std::string& line : ScreenLines()) text += line + "\n";
  return text;
}

// What a command line shows on a cleared text screen.
inline std::string Shown(std::string_view line) {
  M().screen.Clear();
  M().dos.Shell(line);
  return ScreenText();
}

// Keys to type once the screen shows `cue` (at once when it is empty). A key is one character;
// an extended key is character 0 followed by its scan code.
struct KeySteps {
  std::string cue;
  std::string keys;
};

inline std::string ExtendedKey(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Types the steps in order, one key whenever the keyboard buffer is empty. A shell that goes on
// reading the keyboard long after the last key, or waits for a cue that never comes, is stopped
// with HostQuit, so that such a test fails instead of hanging.
inline void TypeSteps(HeadlessHost& host, std::vector<KeySteps> steps) {
  struct State {
    std::vector<KeySteps> steps;
    size_t step = 0, key = 0;
    uint64_t idle = 0;
  };
  auto state = std::make_shared<State>(State{std::move(steps)});
  host.SetFeeder([state](uint64_t) {
    constexpr uint64_t kGiveUp = 20000;
    if (++state->idle > kGiveUp) throw HostQuit{};
    if (!M().keyboard.empty() || state->step == state->steps.size()) return;
    const KeySteps& step = state->steps[state->step];
    if (state->key == 0 && !step.cue.empty() && ScreenText().find(step.cue) == std::string::npos) return;
    if (state->key < step.keys.size()) {
      const auto c = static_cast<uint8_t>(step.keys[state->key++]);
      const auto scan = c == 0 ? static_cast<uint8_t>(step.keys[state->key++]) : uint8_t{0};
      M().keyboard.Push(c, scan);
      state->idle = 0;
    }
    if (state->key >= step.keys.size()) {
      ++state->step;
      state->key = 0;
    }
  });
}

}  // namespace zef::test
