/*
 * Checks an item's script by reading it with the shell's own item readers and telling what the
 * shell would make of it. A Checker goes over the same file in passes: line ends, the desktop's
 * reading of name and icon, the script reader's walk through the commands, and, when files are to
 * be checked, a real run of the shell's code. The reading passes set a message for running out of
 * items, a phrase for when it happens and a flag for a stop already told, which the real run
 * consults. CheckZdi sorts the findings and folds repeats.
 */
#include "tools/zdi_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "base/channel.h"
#include "base/items.h"
#include "base/shell_state.h"
#include "features/desktop/desktop.h"
#include "features/zdi/run_zdi.h"
#include "gfx/bmg.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "sound/wav.h"
#include "tools/bmg_picture.h"
#include "tools/tool_machine.h"
#include "util/ascii_case.h"
#include "util/cp437.h"

namespace zef::tools {

namespace {

constexpr int kZdiChannel = 2;  // the one the script reader opens the file on
// Windows count from 0, so the highest number is one below the size.
constexpr int kMaxWindow = kWindowNumbers - 1;
constexpr size_t kTold = 3;       // findings of a repeating kind told before the rest are counted
constexpr int kIconPitch = 44;    // from one desktop icon to the next
constexpr int kLabelDepth = 10;   // the label box under an icon, and the gap to it
constexpr size_t kLongestLabel = 15;

// `number` picks the reader: ReadNumber for a number, ReadItem for text. The name serves only the
// messages.
struct Field {
  std::string_view name;
  bool number;
};

struct Command {
  std::string keyword;
  std::vector<Field> fields;
};

// The fields stand in the order they are read, and Meaning picks them by position (fields[7] is
// the WINDOW colour), so a field added or moved here needs its index changed there. The list is
// static, which keeps the pointers from FindCommand valid.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"WINDOW",
       {{"window", true}, {"left", true}, {"top", true}, {"right", true}, {"bottom", true}, {"title", false},
        {"reserved", true}, {"colour", true}}},
      {"TEXT", {{"window", true}, {"x", true}, {"y", true}, {"text", false}, {"colour", true}, {"style", true}}},
      {"LINE",
       {{"window", true}, {"x1", true}, {"y1", true}, {"x2", true}, {"y2", true}, {"colour", true}, {"kind", true}}},
      {"BDIMAGE", {{"window", true}, {"x", true}, {"y", true}, {"picture", false}}},
      {"PLAYWAV", {{"file", false}}},
  };
  return commands;
}

// Compares exactly, so the caller must pass the text in upper case; null when it is no command.
const Command* FindCommand(std::string_view upper) {
  for (const Command& c : Commands())
    if (c.keyword == upper) return &c;
  return nullptr;
}

// The words that may start something new in a script. One of them in the place of a field shows
// that a command ran short.
bool IsKeyword(std::string_view upper) {
  return FindCommand(upper) || upper == "[NAME]" || upper == "[ICON]" || upper == "[ENDICON]" || upper == "[END]";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether a number item is a number through and through, not text whose start happens to read as one.
bool IsNumberText(std::string_view text) {
  // "&H" with nothing after it falls through to the decimal test and fails there for want of
  // digits.
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h'))
    return std::all_of(text.begin() + 2, text.end(), IsHexDigit);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "-" and
  // "." do not.
  if (digits == 0) return false;
  // An exponent needs digits of its own: "1E5" and "1D-3" pass, "1E" does not.
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponent = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponent) return false;
  }
  // Anything left over makes it text: "12abc" stops at i = 2 of 5.
  return i == text.size();
}

// The colour that the screen gives a value: its low 8 bits, and 15 for anything above 15.
int ScreenColour(int value) {
  // 256 becomes 0, 300 becomes 44 and so 15, and -1 becomes 255 and so 15.
  const int low = value & 0xFF;
  return low > 15 ? 15 : low;
}

std::string Quoted(std::string_view text) { return "'" + Shown(text) + "'"; }
// The sides come from 16-bit numbers, so the product is at most 32767 x 32767 = 1073676289 and
// fits an int.
std::string Of(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height) + " = " + std::to_string(width * height);
}

struct Item {
  std::string text;  // a text item's value, or a number item's own characters
  int16_t number = 0;
  int line = 0;
  bool quoted = false;
  bool comma_after = false;  // the item ended at a comma
};

// Thrown once there is nothing more to tell about the stop. Desktop and Script each catch it, so a
// stop in one pass does not keep the next from running.
struct Stopped {};  // the reader cannot go on, nor could the shell's

// A command that draws into a window, kept until the whole script is read; `order` is what Windows
// compares with the WINDOW commands.
struct WindowUse {
  int16_t window;
  int order;  // of the commands in the file
  int line;
  std::string keyword;
};

class Checker {
 public:
  Checker(const std::string& dos_name, std::string_view bytes, bool files)
      : dos_name_(dos_name), bytes_(bytes), lines_(bytes), files_(files) {}

  // RealRuns comes last because it tells of a failure only when the earlier passes have found no
  // stop. The findings are moved out, so a Checker runs once.
  std::vector<Finding> Run() {
    LineEnds();
    Desktop();
    Script();
    if (files_) RealRuns();
    return std::move(findings_);
  }

 private:
  void Add(int line, std::string kind, std::string text) {
    findings_.push_back(Finding{line, std::move(kind), std::move(text)});
  }
  // The reader stops, and so does the shell's.
  [[noreturn]] void Stop(int line, std::string_view kind, const std::string& what, int code) {
    // Uses `when_` and `fatal_`, which a pass must set before its first read; `fatal_` is null
    // until then.
    Add(line, std::string(kind), what + ", and the shell stops with " + ErrorWithText(code) + when_);
    *fatal_ = true;
    throw Stopped{};
  }

  // A file the shell cannot draw from stops it there.
  void Fails(int line, std::string text) {
    // Unlike Stop this does not throw: the rest of the script is still checked, and the flag keeps
    // RealRuns from telling the same stop again.
    Add(line, "file", std::move(text));
    *fatal_ = true;
  }

  Channel Open() const { return Channel(dos_name_, FileMode::Input); }

  // Reads one item through the shell's reader, and looks at the same place in `bytes_` for what
  // the reader does not report: the line, the quotes and the item's own characters. The spaces are
  // skipped only in that copy; the channel is moved by the reader alone. Running out of items or a
  // bad one leaves by Stopped, so callers need no check.
  Item Read(int channel, bool number) {
    DosFile& file = M().dos.File(channel);
    uint64_t start = file.Position();
    while (start < bytes_.size() && bytes_[start] == ' ') ++start;
    Item item;
    item.line = lines_.LineOf(start);
    item.quoted = start < bytes_.size() && bytes_[start] == '"';
    try {
      if (number) {
        size_t end = start;
        while (end < bytes_.size() && bytes_[end] != ' ' && bytes_[end] != ',' && bytes_[end] != '\r') ++end;
        // Kept before ReadNumber runs, so that the overflow message can quote it, and so that
        // "12abc" can be told from 12 whatever value the reader makes of it.
        item.text = bytes_.substr(start, end - start);
        item.number = ReadNumber(channel);
      } else {
        item.text = ReadItem(channel);
      }
    } catch (const DosError& e) {
      if (e.code == err::kOverflow) Stop(item.line, "stop", Quoted(item.text) + " is too large for 16 bits", e.code);
      if (e.code != err::kInputPastEnd) Stop(item.line, "stop", Quoted(item.text) + " cannot be read", e.code);
      // An empty message means that running out here is for another pass to tell.
      if (eof_message_.empty()) throw Stopped{};
      Stop(lines_.count(), "end", eof_message_, e.code);
    }
    // The reader leaves the position behind whatever ended the item, so the byte just before it
    // shows whether that was a comma.
    const uint64_t end = file.Position();
    item.comma_after = end > 0 && end <= bytes_.size() && bytes_[end - 1] == ',';
    return item;
  }
  Item Text(int channel) { return Read(channel, false); }
  Item Number(int channel) { return Read(channel, true); }

  void LineEnds() {
    int lone = 0, first = 0;
    for (size_t i = 0; i < bytes_.size(); ++i) {
      // A LF is lone when no CR stands right before it, which includes one at the very start of
      // the file.
      if (bytes_[i] != '\n' || (i > 0 && bytes_[i - 1] == '\r')) continue;
      if (lone++ == 0) first = lines_.LineOf(i);
    }
    // The whole file gets one finding, on the first such line: with 4 lone LFs it says "3 more".
    if (lone == 1)
      Add(first, "lf",
          "the line ends with LF alone: the shell wants CR LF, and runs it into the next line (zef-zdi fix mends it)");
    if (lone > 1)
      Add(first, "lf",
          "the line ends with LF alone, as do " + std::to_string(lone - 1) +
              " more: the shell wants CR LF, and runs such lines together into one item (zef-zdi fix mends them)");
  }

  // Text items up to the first that is either keyword, in any case.
  Item SkipTo(int channel, std::string_view first, std::string_view second) {
    // The loop has no end test of its own: at the end of the file, Read throws. The match is
    // handed back in upper case, so callers compare it with one spelling.
    for (;;) {
      Item item = Text(channel);
      const std::string upper = ToUpperAscii(item.text);
      if (upper == first || upper == second) {
        item.text = upper;
        return item;
      }
    }
  }

  void Desktop() {
    when_ = " when it draws the desktop";
    fatal_ = &desktop_fatal_;
    // Optional, so that the file can be closed and opened again halfway through.
    std::optional<Channel> channel(std::in_place, dos_name_, FileMode::Input);
    try {
      // The message must be set ahead of the reads it speaks for, since Read uses whatever stands
      // there when the items run out.
      eof_message_ = "no [NAME] and no [END]: the desktop's icon reader reads on past the end of the file";
      const Item found = SkipTo(*channel, "[NAME]", "[END]");
      if (found.text == "[END]") {
        Add(found.line, "name",
            "[END] comes before any [NAME]: the desktop labels the icon with its path and draws no picture");
      } else {
        eof_message_ = "the file ends after the [NAME] of line " + std::to_string(found.line);
        const Item name = Text(*channel);
        if (name.text.size() > kLongestLabel)
          Add(name.line, "name",
              "the name " + Quoted(name.text) + " has " + std::to_string(name.text.size()) +
                  " characters: a label of more than 15 starts left of the screen's edge and is cut off");
        // The search for [ICON] starts again from the top, so an icon block that stands before
        // [NAME] is found as well.
        channel.reset();
        channel.emplace(dos_name_, FileMode::Input);
        eof_message_ = "no [ICON] and no [END] after [NAME]: the desktop's icon reader reads on past the end of the file";
        const Item icon = SkipTo(*channel, "[ICON]", "[END]");
        if (icon.text == "[ICON]") DesktopIcon(*channel, icon);
      }
    } catch (const Stopped&) {
    }
  }

  // Follows the desktop through an icon block: width, height, then width x height values, whatever
  // the items are. It reads on past a fault as the desktop does, so that a later stop is found
  // too.
  void DesktopIcon(int channel, const Item& icon) {
    const std::string block = "the icon block of line " + std::to_string(icon.line);
    eof_message_ = "the file ends inside " + block;
    const Item width = Number(channel), height = Number(channel);
    for (const Item* side : {&width, &height}) {
      if (!IsNumberText(side->text))
        Add(side->line, "icon",
            "the icon's " + std::string(side == &width ? "width " : "height ") + Quoted(side->text) +
                " is not a number and reads as " + std::to_string(side->number));
    }
    const int w = width.number, h = height.number;
    // Returns before any value is read, so the product below is that of two positive sides.
    if (w <= 0 || h <= 0) {
      Add(icon.line, "icon", "an icon of " + std::to_string(w) + " x " + std::to_string(h) + " pixels draws no picture");
      return;
    }
    // 44 - 10 - 1 = 33 rows fit, so an icon 34 high is the first to be told.
    if (h > kIconPitch - kLabelDepth - 1)
      Add(icon.line, "icon",
          "an icon " + std::to_string(h) + " pixels high runs into the next icon, " + std::to_string(kIconPitch) +
              " pixels further down: " + std::to_string(kIconPitch - kLabelDepth - 1) + " fit");
    eof_message_ = "the file ends before the " + Of(w, h) + " values of " + block;
    bool short_told = false, number_told = false;
    const int64_t count = int64_t{w} * h;
    for (int64_t i = 0; i < count; ++i) {
      const Item value = Number(channel);
      // `i` is the number of values before this item: a 3 x 2 icon with [ENDICON] after four
      // values says 4 of 6. The loop goes on, and further items that are no numbers are not told,
      // since they follow from this fault.
      if (!short_told && ToUpperAscii(value.text) == "[ENDICON]") {
        Add(icon.line, "icon",
            block + " holds " + std::to_string(i) + " values, fewer than its " + Of(w, h) +
                ": the desktop reads the [ENDICON] of line " + std::to_string(value.line) +
                " and the items after it as pixels");
        short_told = true;
      } else if (!short_told && !number_told && !IsNumberText(value.text)) {
        Add(value.line, "icon",
            "the icon value " + Quoted(value.text) + " is not a number: the desktop draws it as " +
                (value.number > 15 ? std::string("clear") : "colour " + std::to_string(ScreenColour(value.number))));
        // Only the first bad value of a block is told.
        number_told = true;
      }
      // As the desktop draws it: a block cut short after an opaque value ends quietly.
      if (value.number <= 15 && M().dos.Eof(channel)) return;
    }
    // The block's [ENDICON] has already been read as a pixel, so looking for it here would blame
    // the wrong item.
    if (short_told) return;
    eof_message_.clear();  // a missing [END] is the script reader's to tell
    const Item next = Text(channel);
    if (ToUpperAscii(next.text) == "[ENDICON]") return;
    // A text item may run on over spaces, so only its first word is tested: "7 8 9" counts as the
    // number 7, and so as a surplus value.
    if (IsNumberText(next.text.substr(0, next.text.find(' '))))
      Add(icon.line, "icon",
          block + " holds more values than its " + Of(w, h) + ": the desktop draws only the first " +
              std::to_string(count));
    else
      Add(next.line, "icon", Quoted(next.text) + " follows the " + Of(w, h) + " values of " + block +
                                 ", where [ENDICON] belongs");
  }

  void Script() {
    when_ = " when the item is opened";
    fatal_ = &script_fatal_;
    const Channel channel = Open();
    bool shifted = false;  // what follows a command read askew is not told again
    // What CommandFields suspects of the last command: a text cut at a comma. It is used only if
    // an item is then left over.
    std::optional<std::string> comma_hint;
    try {
      for (;;) {
        // Set again on each turn, because the branches below put their own messages in its place.
        eof_message_ = "no [END]: the script reader reads on past the end of the file";
        const Item key = Text(channel);
        const std::string upper = ToUpperAscii(key.text);
        if (upper == "[END]") break;
        if (const Command* command = FindCommand(upper)) {
          shifted = CommandFields(channel, *command, key, comma_hint);
        } else if (upper == "[NAME]") {
          eof_message_ = "the file ends after the [NAME] of line " + std::to_string(key.line);
          // The name is read here so that one spelled like a keyword is not taken for a command.
          Text(channel);
          shifted = false;
          comma_hint.reset();
        } else if (upper == "[ICON]") {
          IconBlock(channel, key);
          shifted = false;
          comma_hint.reset();
        } else if (!key.text.empty() && !shifted) {
          // Blank items pass without a word, and so do the leftovers of a command already told as
          // askew.
          if (upper == "[ENDICON]") {
            Add(key.line, "stray", Quoted(key.text) + " closes no icon block here: the script reader skips it");
          } else if (comma_hint) {
            // PLAYWAV with a,b.wav reads "a" as its file and leaves "b.wav" over, which lands
            // here. Setting `shifted` then silences the rest of the same leftovers.
            Add(key.line, "comma", Quoted(key.text) + " is left over after " + *comma_hint);
            shifted = true;
          } else {
            Add(key.line, "stray", Quoted(key.text) + " is not a keyword: the script reader skips it");
          }
        }
      }
    } catch (const Stopped&) {
    }
    // Runs after a stop as well, on the commands read up to it.
    Windows();
  }

  void IconBlock(int channel, const Item& key) {
    eof_message_ = "the icon block of line " + std::to_string(key.line) +
                   " is never closed by [ENDICON] in upper case: the script reader skips everything after it, "
                   "[END] included, and reads on past the end of the file";
    bool told = false;
    for (;;) {
      const Item item = Text(channel);
      // Compared as written, not in upper case as in Desktop: "[EndIcon]" ends the block for one
      // reader and not for the other. The only other way out is the end of the file.
      if (item.text == "[ENDICON]") return;
      if (!told && ToUpperAscii(item.text) == "[ENDICON]") {
        Add(item.line, "endicon",
            Quoted(item.text) + " closes the icon block for the desktop only: the script reader wants [ENDICON] in "
                                "upper case, and skips on past this one");
        told = true;
      }
    }
  }

  // Reads a command's fields as the interpreter does; true when they do not read as it wants them.
  bool CommandFields(int channel, const Command& command, const Item& key, std::optional<std::string>& comma_hint) {
    const std::string at = "the " + command.keyword + " of line " + std::to_string(key.line);
    std::vector<Item> fields;
    std::optional<size_t> split;  // the last unquoted text field that ended at a comma
    bool askew = false;
    // The fields are read to the last even after a fault, as the next command is looked for where
    // this one's reading ends.
    for (const Field& field : command.fields) {
      eof_message_ = "the file ends inside " + at + ", before its field '" + std::string(field.name) + "'";
      Item item = Read(channel, field.number);
      // Only the first fault of a command is told. This comes before `split` is updated, so
      // `split` points at an earlier field, never at this one.
      if (!askew) askew = FieldAskew(command, at, field, item, fields, split);
      // Taken before the push, so the size is the index this item is about to get.
      if (!field.number && !item.quoted && item.comma_after) split = fields.size();
      fields.push_back(std::move(item));
    }
    comma_hint.reset();
    if (split) {
      const std::string name(command.fields[*split].name);
      comma_hint = at + ": if its " + name + " " + Quoted(fields[*split].text) +
                   " was cut short, it held a comma, which splits an unquoted " + name +
                   " and shifts the fields after it by one; put the " + name + " in double quotes";
    }
    Meaning(command, key, fields, askew);
    return askew;
  }

  // Tells why an item does not suit its field and returns true, or returns false without a
  // finding. The tests go from the surest cause to the vaguest, with a plain "not a number" last.
  bool FieldAskew(const Command& command, const std::string& at, const Field& field, const Item& item,
                  const std::vector<Item>& fields, const std::optional<size_t>& split) {
    const std::string name = "'" + std::string(field.name) + "'";
    if (!field.number) {
      // Only an unquoted keyword in upper case counts as the next command; "Line" or "text" may
      // well be a caption.
      if (item.quoted || item.text != ToUpperAscii(item.text) || !IsKeyword(item.text)) return false;
      Add(item.line, "field",
          Quoted(item.text) + " stands where " + at + " wants its " + std::string(field.name) +
              ": the command is short of fields and takes what follows as its own (a " + std::string(field.name) +
              " that reads " + item.text + " must be in double quotes)");
      return true;
    }
    if (item.text.empty()) {
      Add(item.line, "field",
          at + ": its field " + name +
              " is empty and reads as 0; a blank line or a doubled comma inside a command shifts every field after it");
    } else if (IsKeyword(ToUpperAscii(item.text))) {
      Add(item.line, "field",
          Quoted(item.text) + " stands where " + at + " wants its field " + name +
              ": the command is short of fields and takes what follows as its own");
    } else if (IsNumberText(item.text)) {
      return false;
    } else if (split) {
      // TEXT 1,10,20,Hello, world,15,0 reads "Hello" as the text and "world" as the colour. The
      // finding goes on the line of the text, where the quotes belong, not on that of the number.
      const std::string text_name(command.fields[*split].name);
      Add(fields[*split].line, "comma",
          "the " + text_name + " " + Quoted(fields[*split].text) + " of " + at + " ends at an unquoted comma, so " +
              Quoted(item.text) + " is read as its number " + name + " and every later field shifts by one: a " +
              text_name + " that holds a comma must be in double quotes");
    } else {
      Add(item.line, "number",
          Quoted(item.text) + " is not a number: " + at + " reads it as " + std::to_string(item.number) +
              " for its field " + name);
    }
    return true;
  }

  // What the command does with its fields. Read askew, only the window it draws is kept: the
  // rest follows from the fault already told.
  void Meaning(const Command& command, const Item& key, const std::vector<Item>& fields, bool askew) {
    const std::string& keyword = command.keyword;
    // Counted before any return, so PLAYWAV and askew commands have a place in the order too.
    ++order_;
    // In the other commands the window is the first field; PLAYWAV has none, and the 0 only lets
    // the code below go on to Sound.
    const int16_t window = keyword == "PLAYWAV" ? 0 : fields[0].number;
    const bool listed = window >= 0 && window <= kMaxWindow;
    if (keyword == "WINDOW" && listed) {
      // Kept even when the command is askew: otherwise each later use of the window would be told
      // as undrawn, a mere echo of the first fault.
      drawn_[window].push_back(order_);
      drawn_line_.try_emplace(window, key.line);
    }
    if (askew) return;
    if (keyword == "PLAYWAV") return Sound(fields[0]);
    if (!listed) {
      Add(key.line, "window",
          "window number " + std::to_string(window) + " is outside 0.." + std::to_string(kMaxWindow) + ": the " +
              keyword + " is not drawn");
    } else if (keyword != "WINDOW") {
      // Judged only after the script is read, when it is known whether a WINDOW comes later.
      uses_.push_back(WindowUse{window, order_, key.line, keyword});
    }
    const auto colour = [&](int16_t value, const std::string& what) {
      if (value >= 0 && value <= 15) return;
      Add(key.line, "colour",
          what + " " + std::to_string(value) + " is not one of 0..15 and draws as colour " +
              std::to_string(ScreenColour(value)));
    };
    // For a window only a negative colour is told; one above 15 passes without a finding.
    if (keyword == "WINDOW" && fields[7].number < 0) colour(fields[7].number, "the client colour");
    if (keyword == "TEXT") {
      colour(fields[4].number, "colour");
      const int16_t style = fields[5].number;
      if (style != 0 && style != 1)
        Add(key.line, "style",
            "style " + std::to_string(style) + " draws nothing: 0 is plain text and 1 text with a shadow");
    }
    if (keyword == "LINE") {
      colour(fields[5].number, "colour");
      const int16_t kind = fields[6].number;
      if (kind < 0 || kind > 2)
        Add(key.line, "kind", "kind " + std::to_string(kind) + " draws nothing: 0 is a line, 1 a box, 2 a filled box");
    }
    if (keyword == "BDIMAGE") Picture(fields[3]);
  }

  // A window that no WINDOW of this file drew before is wherever the item opened before left it.
  void Windows() {
    // The pointers lead into `uses_`, which must not grow while this map is in use.
    std::map<int16_t, std::pair<const WindowUse*, int>> undrawn;  // first use, and how many
    for (const WindowUse& use : uses_) {
      const auto drawn = drawn_.find(use.window);
      // Order numbers are added as they rise, so the front is the first WINDOW; a use after it is
      // in order.
      if (drawn != drawn_.end() && drawn->second.front() < use.order) continue;
      // An entry already there is left alone, so the first use stays while the count goes up with
      // each one.
      auto [at, added] = undrawn.try_emplace(use.window, &use, 0);
      ++at->second.second;
    }
    for (const auto& [window, first] : undrawn) {
      const WindowUse& use = *first.first;
      std::string text = "window " + std::to_string(window) + " is not drawn before the " + use.keyword +
                         " of this line";
      // The count includes the first use, hence the 1 taken off: three uses give "2 more".
      if (first.second > 1) text += " (nor before " + std::to_string(first.second - 1) + " more commands)";
      text += ": the shell places it from window " + std::to_string(window) +
              " of the item opened before, or from (0, 0) when there was none";
      const auto later = drawn_line_.find(window);
      // A use reaches this point only if it precedes the window's first WINDOW, so a line found
      // here is that of a later command.
      if (later != drawn_line_.end()) text += "; its WINDOW comes only on line " + std::to_string(later->second);
      Add(use.line, "window", text);
    }
  }

  void Picture(const Item& field) {
    if (!files_) return;
    const std::string name = WithBmgExtension(field.text);
    // Each picture is looked at once, at its first use, in whatever case it is written. The prefix
    // keeps a sound of the same name apart.
    if (!told_files_.insert("picture " + ToUpperAscii(name)).second) return;
    const std::string what = "the picture " + Quoted(name);
    Dos& dos = M().dos;
    std::optional<std::filesystem::path> host;
    try {
      host = dos.FindExisting(name);
    } catch (const DosError& e) {
      return Fails(field.line, what + " cannot be named on the drive: the shell stops with " +
                                         ErrorWithText(e.code) + when_);
    }
    if (!host || dos.IsDirectory(name))
      return Fails(field.line, what + " is not on the drive: the shell stops with " +
                                         ErrorWithText(err::kFileNotFound) + when_);
    BmgPicture picture;
    try {
      const Channel channel(name, FileMode::Input);
      ReadBmgPicture(channel, picture);
    } catch (const DosError& e) {
      if (e.code == err::kInputPastEnd) {
        // The count is right because ReadBmgPicture leaves the values read before the end in
        // `picture`.
        Fails(field.line,
              what + " ends after " + std::to_string(picture.values.size()) + " of its " +
                std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                " pixels: the shell stops with " + ErrorWithText(e.code) + when_);
      } else if (e.code != err::kOutOfMemory) {  // the shell draws a picture of any size
        Fails(field.line, what + " cannot be read: the shell stops with " + ErrorWithText(e.code) + when_);
      }
    }
  }

  void Sound(const Item& field) {
    if (!files_ || !told_files_.insert("sound " + ToUpperAscii(field.text)).second) return;
    const std::string what = "the sound " + Quoted(field.text);
    // Told with Add and not Fails: a sound that cannot be played does not stop the shell, so
    // `fatal_` must stay as it is.
    if (!M().dos.Exists(field.text)) return Add(field.line, "file", what + " is not on the drive: nothing is played");
    // -1 is the value that means a usable header; anything else is told.
    if (ReadWavHeader(field.text).ok != -1)
      Add(field.line, "file", what + " is not an 8-bit RIFF WAVE file: nothing is played");
  }

  // The shell's own readers on the same file tell of anything left above: a sum past 16 bits, say.
  void RealRuns() {
    Dos& dos = M().dos;
    M().screen.EnterGraphics();
    try {
      DrawIcon(dos_name_, 30, 20);
    } catch (const DosError& e) {
      if (!desktop_fatal_) Add(0, "run", "the desktop's icon reader stops with " + ErrorWithText(e.code));
    }
    // Closes whatever a throw left open, before the script is opened on its fixed channel.
    dos.CloseAll();

    // Starts the script from a blank state, so that nothing set earlier affects this run.
    S().zdi = ZdiState{};
    int line = 0;
    try {
      const Channel script(dos_name_, FileMode::Input, kZdiChannel);
      std::string item;
      while (ToLowerAscii(item) != "[end]") {
        uint64_t start = script.file().Position();
        while (start < bytes_.size() && bytes_[start] == ' ') ++start;
        // Noted before the item is read, so a throw from either call below is told on the line
        // where the command starts.
        line = lines_.LineOf(start);
        item = ReadItem(script);
        RunZdi(item, script);
      }
    } catch (const DosError& e) {
      if (!script_fatal_)
        Add(line, "run", "the shell stops at this command with " + ErrorWithText(e.code) + " when the item is opened");
    }
    dos.CloseAll();
  }

  std::string dos_name_;
  std::string bytes_;
  LineIndex lines_;
  bool files_;
  std::vector<Finding> findings_;

  std::string eof_message_;  // what running out of items means at this point; empty when nothing
  std::string when_;
  // Points at the flag of the pass now running, so Stop and Fails can serve both.
  bool* fatal_ = nullptr;
  bool desktop_fatal_ = false, script_fatal_ = false;

  int order_ = 0;
  // For each window, the order numbers of its WINDOW commands; `drawn_line_` holds the line of the
  // first one.
  std::map<int16_t, std::vector<int>> drawn_;
  std::map<int16_t, int> drawn_line_;
  std::vector<WindowUse> uses_;
  std::set<std::string> told_files_;
};

// Kinds that repeat with one cause are told a few times, then counted.
void CountRepeats(std::vector<Finding>& findings) {
  std::map<std::string, size_t> seen;
  std::vector<Finding> kept;
  for (Finding& f : findings) {
    const size_t n = ++seen[f.kind];
    if ((f.kind != "stray" && f.kind != "number") || n <= kTold) kept.push_back(f);
  }
  for (const auto& [kind, n] : seen) {
    if ((kind != "stray" && kind != "number") || n <= kTold) continue;
    // Goes from the back to reach the last one kept: of 5 strays three stay, and the third gets
    // "(and 2 more like it)".
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      if (it->kind != kind) continue;
      it->text += " (and " + std::to_string(n - kTold) + " more like it)";
      break;
    }
  }
  findings = std::move(kept);
}

}  // namespace

std::vector<Finding> CheckZdi(const std::string& dos_name, std::string_view bytes, bool files) {
  std::vector<Finding> findings = Checker(dos_name, bytes, files).Run();
  // A stable sort leaves findings of one line in the order the passes made them. It must come
  // before CountRepeats, which keeps the first few it meets.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
  CountRepeats(findings);
  return findings;
}

std::string Shown(std::string_view text, size_t limit) {
  std::string out;
  size_t shown = 0;
  for (const char byte : text) {
    // The limit counts bytes of the text, one character each, not the longer UTF-8 output. The
    // dots appear only when something is left out: with a limit of 3, "abc" stays whole and "abcd"
    // becomes "abc...".
    if (shown++ == limit) return out + "...";
    AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(byte)));
  }
  return out;
}

}  // namespace zef::tools
