/*
 * Reads a script of mouse, key, wait and shot commands and plays it into a headless machine.
 * ParseScript checks the whole text up front and turns each command into steps that carry their
 * line number, so a mistake stops the run before anything is played. ScriptPlayer then hooks
 * itself in as the host's feeder and takes the steps in order, paced by the count of input reads
 * and by virtual time. When the steps run out it ends the run by throwing HostQuit.
 */
#include "hosts/headless/script.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>

#include "hosts/capture/png.h"
#include "machine/errors.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/shown_screen.h"
#include "util/ascii_case.h"
#include "util/cp437.h"

namespace zef {

namespace {

struct NamedKey {
  std::string_view name;
  uint8_t character, scan;
};

// What the BIOS puts in its buffer for each named key: the character, or 0 and the scan code.
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"Enter", key::kEnter, 0x1C},   {"Backspace", key::kBackspace, 0x0E},
    {"Tab", key::kTab, 0x0F},       {"Escape", key::kEscape, 0x01},
    {"Space", ' ', 0x39},           {"Up", 0, key::kUp},
    {"Down", 0, key::kDown},        {"Left", 0, key::kLeft},
    {"Right", 0, key::kRight},      {"Home", 0, key::kHome},
    {"End", 0, key::kEnd},          {"PgUp", 0, key::kPgUp},
    {"PgDn", 0, key::kPgDn},        {"Insert", 0, key::kInsert},
    {"Delete", 0, key::kDelete},    {"F1", 0, key::kF1},
    {"F2", 0, key::kF1 + 1},        {"F3", 0, key::kF1 + 2},
    {"F4", 0, key::kF1 + 3},        {"F5", 0, key::kF1 + 4},
    {"F6", 0, key::kF1 + 5},        {"F7", 0, key::kF1 + 6},
    {"F8", 0, key::kF1 + 7},        {"F9", 0, key::kF1 + 8},
    {"F10", 0, key::kF10},          {"F11", 0, key::kF11},
    {"F12", 0, key::kF12},
}};

ScriptStep Step(ScriptStep::Kind kind, int line) {
  ScriptStep step;
  step.kind = kind;
  step.line = line;
  return step;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}


// The words are views into the line, so they are good only as long as its text lives.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && Blank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !Blank(s[j])) ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// At most six digits, so the value stays within 999999 and cannot overflow. A sign is no digit:
// "-5" gives nothing.
std::optional<int> WholeNumber(std::string_view s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Digits with at most one point ("2", "0.5", ".25"), as microseconds.
std::optional<uint64_t> Seconds(std::string_view s) {
  const size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
  const auto digits = [](std::string_view d) { return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // A second point lands in the fraction and fails as a non-digit. Nine whole digits at most keep
  // the microseconds below 10^15, well inside 64 bits.
  if (!digits(whole) || !digits(fraction) || whole.size() > 9) return std::nullopt;
  uint64_t micros = 0;
  for (char c : whole) micros = micros * 10 + static_cast<uint64_t>(c - '0');
  micros *= 1000000;
  uint64_t scale = 100000;
  // Each digit weighs a tenth of the one before: "0.25" gives 2 * 100000 + 5 * 10000 = 250000.
  for (size_t i = 0; i < fraction.size() && i < 6; ++i, scale /= 10) micros += static_cast<uint64_t>(fraction[i] - '0') * scale;
  // The seventh digit rounds: "0.0000005" becomes 1 microsecond. Later digits are checked but
  // change nothing.
  if (fraction.size() > 6 && fraction[6] >= '5') ++micros;
  return micros;
}

// A byte that a key gives: printable, a tab, or above 127.
bool Typeable(uint8_t byte) { return byte == key::kTab || (byte >= 32 && byte != 127); }

// Gives 0 for left, also when no button is named, and 1 for right. Unlike key names, these words
// must be in lower case.
int Button(const std::vector<std::string_view>& words, int line) {
  if (words.size() == 1) return 0;
  if (words.size() == 2 && words[1] == "left") return 0;
  if (words.size() == 2 && words[1] == "right") return 1;
  throw ScriptError(line, "'" + std::string(words[0]) + "' takes left or right");
}

// Serves `click` too, which is why the messages quote the command's own word. Exactly three words
// are taken, so "click 10 20 right" is refused.
ScriptStep Move(int line, const std::vector<std::string_view>& words) {
  if (words.size() != 3) throw ScriptError(line, "'" + std::string(words[0]) + "' needs X and Y");
  const auto x = WholeNumber(words[1]);
  const auto y = WholeNumber(words[2]);
  if (!x || *x >= kScreenWidth) throw ScriptError(line, "X must be 0 to 639, not '" + std::string(words[1]) + "'");
  if (!y || *y >= kScreenHeight) throw ScriptError(line, "Y must be 0 to 349, not '" + std::string(words[2]) + "'");
  ScriptStep step = Step(ScriptStep::Kind::Move, line);
  step.x = *x;
  step.y = *y;
  return step;
}

ScriptStep Key(int line, uint8_t character, uint8_t scan) {
  ScriptStep step = Step(ScriptStep::Kind::Key, line);
  step.character = character;
  step.scan = scan;
  return step;
}

// Names are tried first, in any case; what is left must be a single character in code page 437, so
// a letter of two UTF-8 bytes still counts as one key. Such a key carries scan code 0.
ScriptStep NamedKeyStep(int line, std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (SameIgnoringCase(name, k.name)) return Key(line, k.character, k.scan);
  if (const auto bytes = Cp437FromUtf8(name); bytes && bytes->size() == 1) {
    const auto byte = static_cast<uint8_t>(bytes->front());
    // A blank or a tab has to be given by its name, Space or Tab.
    if (Typeable(byte) && byte > ' ') return Key(line, byte, 0);
  }
  throw ScriptError(line, "no key named '" + std::string(name) + "'");
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && SameIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

// Adds the steps of one line, or none for an empty line or one that starts with '#'. Commands are
// matched in lower case only.
void ParseLine(int line, std::string_view text, std::vector<ScriptStep>& steps) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty() || trimmed.front() == '#') return;
  const auto words = Words(trimmed);
  const std::string_view command = words[0];
  // What follows the command: verbatim after one blank for `type`, trimmed for the others.
  const std::string_view rest = trimmed.substr(command.size());
  if (command == "move") {
    steps.push_back(Move(line, words));
  } else if (command == "down" || command == "up") {
    ScriptStep step = Step(command == "down" ? ScriptStep::Kind::Down : ScriptStep::Kind::Up, line);
    step.button = Button(words, line);
    steps.push_back(step);
  } else if (command == "click") {
    // A click becomes three steps, so the move, the press and the release reach the shell at
    // separate reads instead of all at once.
    steps.push_back(Move(line, words));
    steps.push_back(Step(ScriptStep::Kind::Down, line));
    steps.push_back(Step(ScriptStep::Kind::Up, line));
  } else if (command == "key") {
    if (words.size() != 2) throw ScriptError(line, "'key' needs one key name");
    steps.push_back(NamedKeyStep(line, words[1]));
  } else if (command == "type") {
    // The line as written, less the command and its one blank: leading blanks are keys too.
    const std::string_view raw = text.substr(text.find("type") + 4);
    // Only blanks can stand before the command, so the search above finds the command itself. With
    // two blanks before "hi", the first is dropped and three keys are typed: a blank, h and i.
    // Blanks at the end of the line are kept too.
    if (raw.empty() || !Blank(raw.front())) throw ScriptError(line, "'type' needs a text");
    const auto bytes = Cp437FromUtf8(raw.substr(1));
    if (!bytes || !std::all_of(bytes->begin(), bytes->end(), [](char c) { return Typeable(static_cast<uint8_t>(c)); }))
      throw ScriptError(line, "'type' cannot type every character of that text");
    for (char c : *bytes) steps.push_back(Key(line, static_cast<uint8_t>(c), 0));
  } else if (command == "wait") {
    const auto micros = words.size() == 2 ? Seconds(words[1]) : std::nullopt;
    if (!micros) throw ScriptError(line, "'wait' needs a number of seconds");
    ScriptStep step = Step(ScriptStep::Kind::Wait, line);
    step.micros = *micros;
    steps.push_back(step);
  } else if (command == "shot") {
    // The whole rest of the line is the file name, so it may contain blanks.
    const std::string_view file = Trim(rest);
    if (!EndsWith(file, ".png") && !EndsWith(file, ".txt"))
      throw ScriptError(line, "'shot' needs a file ending in .png or .txt");
    ScriptStep step = Step(ScriptStep::Kind::Shot, line);
    step.file = std::string(file);
    steps.push_back(step);
  } else {
    throw ScriptError(line, "unknown command '" + std::string(command) + "'");
  }
}

}  // namespace

// Lines count from 1, with empty ones and comments included, so the numbers in errors match an
// editor's. The last line needs no line break, and a carriage return before a break is dropped.
std::vector<ScriptStep> ParseScript(std::string_view text) {
  std::vector<ScriptStep> steps;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view one = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    ParseLine(line, one, steps);
  }
  return steps;
}

std::vector<ScriptStep> LoadScript(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the script " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScript(text.str());
}

ScriptPlayer::ScriptPlayer(HeadlessHost& host, std::vector<ScriptStep> steps, std::string name, std::ostream& warnings)
    : host_(host), steps_(std::move(steps)), name_(std::move(name)), warnings_(warnings) {}

// Must come before the host's first poll, as Feed uses the machine unchecked. The feeder keeps a
// pointer to this player, which therefore has to outlive the host's polls.
void ScriptPlayer::Attach(Machine& machine) {
  machine_ = &machine;
  host_.SetFeeder([this](uint64_t input_reads) { Feed(input_reads); });
}

// Runs at most one input step per call, with the shots that come before it. Both gates must be
// open: enough reads since the last input step, and the wait over.
void ScriptPlayer::Feed(uint64_t input_reads) {
  if (input_reads < ready_at_read_ || host_.Micros() < wait_until_) return;
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::Move:
        machine_->mouse.MoveTo(step.x, step.y);
        break;
      case ScriptStep::Kind::Down:
      case ScriptStep::Kind::Up:
        machine_->mouse.SetButton(step.button, step.kind == ScriptStep::Kind::Down);
        break;
      case ScriptStep::Kind::Key:
        machine_->keyboard.Push(step.character, step.scan);
        break;
      case ScriptStep::Kind::Wait:
        // Polls move the headless clock by 1000 microseconds each, so "wait 0.5" lasts 500 polls
        // if the shell makes no delays.
        wait_until_ = host_.Micros() + step.micros;
        return;
      case ScriptStep::Kind::Shot:
        Shot(step);
        // A shot changes no input, so the next step follows within the same call.
        continue;
    }
    // Gives the shell some reads to notice this input before the next step changes it.
    ready_at_read_ = input_reads + kInputReadsPerStep;
    return;
  }
  // Reached only once the gates above have opened again, so the last input or wait still gets its
  // full time before the run ends.
  throw HostQuit{};
}

// Failures to write come out as a ScriptError with the step's line. A text shot in graphics mode
// only warns, and the script goes on.
void ScriptPlayer::Shot(const ScriptStep& step) const {
  try {
    if (EndsWith(step.file, ".png")) {
      WritePng(step.file, machine_->screen);
    } else if (machine_->screen.mode() != ScreenMode::Text) {
      // An empty file would pass for a blank text screen.
      warnings_ << "zef: " << name_ << ": line " << step.line << ": the screen is in graphics mode, so "
                << step.file << " has no text to show; nothing written\n";
    } else {
      std::ofstream out(step.file, std::ios::binary);
      const std::string text = TextDump(machine_->screen);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      if (!out) throw std::runtime_error("write failed");
    }
  } catch (const std::runtime_error&) {
    throw ScriptError(step.line, "cannot write " + step.file);
  }
}

}  // namespace zef
