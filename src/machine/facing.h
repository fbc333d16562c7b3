#pragma once
// What the person at the machine faces, in words: the menu bar, an open menu, a dialog, the
// DOS prompt's screen. The shell keeps it up to date where it draws, from its own state, and a
// host that speaks or builds a tree for a screen reader reads it. Keeping it changes nothing
// that is drawn or timed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zef {

// A place on the screen, both edges included: a click there does what choosing the thing does.
struct FacingBox {
  int16_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < x1 || y2 < y1; }
  bool operator==(const FacingBox&) const = default;
};

// Something the person can choose.
struct FacingControl {
  enum class Role : uint8_t { Title, Item, Button, Key, Choice, Icon };
  Role role = Role::Button;
  std::string name{};
  bool enabled = true;
  FacingBox box{};  // where a click chooses it; empty when only the keyboard reaches it
  bool operator==(const FacingControl&) const = default;
};

// What a layer is, which says how a host shows it.
enum class FacingKind : uint8_t {
  Desktop,       // always at the bottom while the shell runs: the menu bar's titles, the items
  Menu,          // an open drop-down menu: its items, the highlighted one
  MessageBox,    // title, lines of text, buttons
  RunDialog,     // title, the field
  ZdiWindow,     // an opened item's window: title, text lines, buttons
  Options,       // the Options dialog: its page as title, values as lines, controls
  PrinterSetup,  // the printers as choices, the chosen one highlighted
  Calculator,    // the display as field, the keys as controls
  DosPrompt,     // the text screen's lines
  ScreenSaver,   // the saver's name as title
  FatalError,    // "Fatal error N" as title, its text as lines
};

struct FacingLayer {
  FacingKind kind = FacingKind::Desktop;
  std::string title{};
  std::vector<std::string> lines{};
  std::vector<FacingControl> controls{};
  int highlighted = -1;                 // an index into controls, or -1
  std::optional<std::string> field{};   // an entry field's or a display's text
  bool operator==(const FacingLayer&) const = default;
};

// One change, as it happened, with the short sentence that tells it.
struct FacingChange {
  enum class What : uint8_t { Opened, Closed, HighlightMoved, TextChanged };
  What what = What::Opened;
  FacingKind kind = FacingKind::Desktop;
  std::string sentence;
};

class Facing {
 public:
  using Listener = std::function<void(const FacingChange&)>;

  // The layers from the bottom (the desktop, when it is there) to the front.
  const std::vector<FacingLayer>& Layers() const { return layers_; }
  const FacingLayer* Front() const { return layers_.empty() ? nullptr : &layers_.back(); }
  // Moves on with every change, so that a host mirroring the layers knows when to look again.
  uint64_t Version() const { return version_; }

  // Puts a layer in front of the others.
  void Open(FacingLayer layer);
  // Takes away the frontmost layer of that kind and every layer in front of it.
  void Close(FacingKind kind);
  // Changes of the frontmost layer of a kind; a kind not open is left alone.
  void Highlight(FacingKind kind, int index);
  void SetField(FacingKind kind, std::string text);
  void SetLines(FacingKind kind, std::vector<std::string> lines);
  // Puts `layer` in place of the frontmost layer of its kind (a page turned, items come and gone),
  // told as its text changing; a kind not open is left alone.
  void Update(FacingLayer layer);
  // Takes away the layer at `depth` (0 the bottom) and every layer in front of it.
  void CloseFrom(size_t depth);
  // Nothing faces the person any more (the machine was reset).
  void Clear();

  // Every listener hears every change, in the order they happen.
  void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  FacingLayer* Find(FacingKind kind);
  void Tell(FacingChange change);

  std::vector<FacingLayer> layers_;
  std::vector<Listener> listeners_;
  uint64_t version_ = 0;
  uint64_t clears_ = 0;  // how often everything was taken away: a guard's layer is then gone
  friend class FacingScope;
};

// Keeps a layer in front for as long as it lives: it opens with the guard and closes with it,
// whichever way the routine that shows it is left (a choice, an error, the end of the program).
class FacingScope {
 public:
  FacingScope(Facing& facing, FacingLayer layer);
  ~FacingScope();
  FacingScope(const FacingScope&) = delete;
  FacingScope& operator=(const FacingScope&) = delete;

 private:
  Facing& facing_;
  size_t depth_;
  FacingKind kind_;
  uint64_t clears_;
};

}  // namespace zef
