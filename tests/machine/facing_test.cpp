// What the person faces: the layers from the desktop to the front, the changes told in order,
// and the sentences that tell them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "machine/facing.h"
#include "machine/facing_sayings.h"

namespace zef {
namespace {

using Role = FacingControl::Role;

// The tests rely on the order and state of the items: index 0, New..., is unavailable, and index
// 1, Run..., is available.
FacingLayer FileMenu() {
  return {.kind = FacingKind::Menu,
          .title = "File",
          .controls = {{Role::Item, "New...", false, {22, 20, 138, 26}}, {Role::Item, "Run...", true, {22, 80, 138, 86}}}};
}

// Every change told, as "what: sentence".
struct Heard {
  // The listener keeps this, so a Heard must stay where it was built, uncopied, for as long as the
  // Facing can tell changes.
  explicit Heard(Facing& facing) {
    facing.Listen([this](const FacingChange& c) {
      // Indexed by the value of the change, so the words must stand in the order of the
      // enumerators.
      const char* what[] = {"opened", "closed", "highlight", "text"};
      said.push_back(std::string(what[static_cast<int>(c.what)]) + ": " + c.sentence);
    });
  }
  std::vector<std::string> said;
};

// Closing a layer takes away those in front of it but tells one change, for the layer named. The
// error box therefore has an opened sentence and no closed one.
TEST(Facing, LayersOpenInFrontAndCloseWithEverythingBeforeThem) {
  Facing facing;
  Heard heard(facing);
  facing.Open({.kind = FacingKind::Desktop});
  facing.Open(FileMenu());
  facing.Open({.kind = FacingKind::MessageBox, .title = "ERROR", .lines = {"File Not Found!"}});
  ASSERT_EQ(facing.Layers().size(), 3u);
  EXPECT_EQ(facing.Front()->title, "ERROR");

  facing.Close(FacingKind::Menu);  // the box in front of the menu goes with it
  ASSERT_EQ(facing.Layers().size(), 1u);
  EXPECT_EQ(facing.Front()->kind, FacingKind::Desktop);
  facing.Close(FacingKind::Menu);  // not open: nothing happens, nothing is told
  EXPECT_EQ(heard.said, (std::vector<std::string>{"opened: Desktop.", "opened: File menu. Run...",
                                                  "opened: ERROR. File Not Found!", "closed: File menu closed."}));
}

TEST(Facing, ChangesOfALayerAreToldOnlyWhenSomethingChanged) {
  Facing facing;
  Heard heard(facing);
  // Changes meant for a kind that is not open are dropped without a word, so the first sentence
  // heard is the menu's opening.
  facing.Highlight(FacingKind::Menu, 1);  // no menu open
  facing.Open(FileMenu());
  const uint64_t opened = facing.Version();
  facing.Highlight(FacingKind::Menu, 1);
  // The same item again changes nothing and tells nothing, which is why Run... is heard once as a
  // highlight.
  facing.Highlight(FacingKind::Menu, 1);
  facing.Highlight(FacingKind::Menu, 0);
  // -1 takes the highlight away. That is still a change, told with an empty sentence.
  facing.Highlight(FacingKind::Menu, -1);
  EXPECT_EQ(facing.Front()->highlighted, -1);
  facing.Open({.kind = FacingKind::RunDialog, .title = "Run...", .field = ""});
  facing.SetField(FacingKind::RunDialog, "a");
  // Setting the text that is already there is silent as well.
  facing.SetField(FacingKind::RunDialog, "a");
  facing.SetField(FacingKind::Calculator, "12");  // no calculator open
  EXPECT_GT(facing.Version(), opened);
  EXPECT_EQ(heard.said, (std::vector<std::string>{"opened: File menu. Run...", "highlight: Run...",
                                                  "highlight: New..., unavailable", "highlight: ",
                                                  "opened: Run dialog. Name:", "text: a"}));
}

TEST(Facing, UpdateReplacesTheFrontmostOfItsKindAndSaysItAfresh) {
  Facing facing;
  Heard heard(facing);
  facing.Update({.kind = FacingKind::Options, .title = "Background"});  // not open: left alone
  EXPECT_TRUE(facing.Layers().empty());
  facing.Open({.kind = FacingKind::Options, .title = "Background", .lines = {"Background: forest.bmg"}});
  facing.Open({.kind = FacingKind::RunDialog, .title = "Background File"});
  FacingLayer page{.kind = FacingKind::Options, .title = "Screen Saver", .lines = {"Screen Saver: snore"}};
  // The Run dialog is in front, yet the options page behind it is the one replaced, and it keeps
  // its place at index 0. The second call brings an equal layer and tells nothing, so three
  // sentences are heard: two openings and one text.
  facing.Update(page);
  facing.Update(page);
  ASSERT_EQ(facing.Layers().size(), 2u);
  EXPECT_EQ(facing.Layers()[0], page);
  EXPECT_EQ(heard.said.back(), "text: Options, Screen Saver page. Screen Saver: snore.");
  EXPECT_EQ(heard.said.size(), 3u);
}

// The guard closes its own layer however the block is left, and only its own.
TEST(Facing, AScopeClosesItsLayerOnEveryWayOut) {
  Facing facing;
  facing.Open({.kind = FacingKind::Desktop});
  try {
    const FacingScope menu(facing, FileMenu());
    const FacingScope box(facing, {.kind = FacingKind::MessageBox, .title = "Confirm Reboot"});
    EXPECT_EQ(facing.Layers().size(), 3u);
    // Unwinding destroys box before menu, so each guard finds its layer at the front and the
    // desktop alone remains.
    throw std::runtime_error("reset");
  } catch (const std::runtime_error&) {
  }
  ASSERT_EQ(facing.Layers().size(), 1u);

  {
    const FacingScope outer(facing, {.kind = FacingKind::MessageBox, .title = "outer"});
    {
      const FacingScope inner(facing, {.kind = FacingKind::MessageBox, .title = "inner"});
      // The new box has the same kind and stands at the same depth, just above the desktop, as the
      // one outer opened. A guard that went by kind and depth alone would close it, so this shows
      // that a guard tells its own layer from a later one.
      facing.Clear();  // the machine was reset under both
      facing.Open({.kind = FacingKind::Desktop});
      facing.Open({.kind = FacingKind::MessageBox, .title = "new"});
    }
    // Neither guard finds its layer where it left it: the new box stays.
    EXPECT_EQ(facing.Front()->title, "new");
  }
  // Checked again here because outer has been destroyed only now.
  EXPECT_EQ(facing.Front()->title, "new");
}

TEST(FacingSayings, OpenedLayersAreSaidByWhatTheyAre) {
  // A menu names just its available items, while the desktop names all of its own and marks the
  // unavailable ones. Lines are joined with single spaces, so "Blank Time:  5" loses a space. A
  // full stop is added unless the text already ends a sentence or is a prompt: the DOS prompt
  // gives only its last line that is not blank.
  const struct {
    FacingLayer layer;
    const char* said;
  } cases[] = {
      {FileMenu(), "File menu. Run..."},
      {{.kind = FacingKind::Menu, .title = "File", .controls = {{Role::Item, "New...", false, {}}}},
       "File menu. Nothing available."},
      {{.kind = FacingKind::Desktop,
        .controls = {{Role::Title, "File", true, {}}, {Role::Title, "Edit", false, {}}, {Role::Icon, "Welcome", true, {}}}},
       "Desktop. File, Edit (unavailable), Welcome."},
      {{.kind = FacingKind::MessageBox,
        .title = "Confirm Reboot",
        .lines = {"Are You Sure You Want", "The Computer?"},
        .controls = {{Role::Button, "Yes", true, {}}, {Role::Button, "Cancel", true, {}}}},
       "Confirm Reboot. Are You Sure You Want The Computer? Yes, Cancel."},
      {{.kind = FacingKind::RunDialog, .title = "Run...", .field = ""}, "Run dialog. Name:"},
      {{.kind = FacingKind::RunDialog, .title = "Background File", .field = "sky.bmg"},
       "Background File dialog. Name: sky.bmg."},
      {{.kind = FacingKind::ZdiWindow, .title = "Welcome to Zef 2", .lines = {"Welcome!", "Every icon", "  here  "}},
       "Welcome to Zef 2. Welcome! Every icon here."},
      {{.kind = FacingKind::ZdiWindow}, "Window."},
      {{.kind = FacingKind::Options, .title = "Screen Saver", .lines = {"Screen Saver: snore", "Blank Time:  5 minute(s)"}},
       "Options, Screen Saver page. Screen Saver: snore. Blank Time: 5 minute(s)."},
      {{.kind = FacingKind::PrinterSetup,
        .title = "Printer",
        .lines = {"My Printer Is"},
        .controls = {{Role::Choice, "Color", true, {}}, {Role::Choice, "Black and White", true, {}}},
        .highlighted = 1},
       "Printer. My Printer Is. Black and White, chosen."},
      {{.kind = FacingKind::Calculator, .field = ""}, "Calculator."},
      {{.kind = FacingKind::DosPrompt, .lines = {"Type 'EXIT' to return to Zef.", "", "C:\\ZEF>", ""}},
       "DOS prompt. C:\\ZEF>"},
      {{.kind = FacingKind::ScreenSaver, .title = "Snore"}, "Screen saver Snore running."},
      {{.kind = FacingKind::FatalError, .title = "Fatal error 53", .lines = {"Unrecoverable System Error."}},
       "Fatal error 53. Unrecoverable System Error."},
  };
  for (const auto& c : cases) EXPECT_EQ(SayOpened(c.layer), c.said) << c.said;
  // Closing says the name alone, without the items or lines. For the Run dialog the dots of the
  // title are dropped, as on opening.
  EXPECT_EQ(SayClosed(FileMenu()), "File menu closed.");
  EXPECT_EQ(SayClosed({.kind = FacingKind::RunDialog, .title = "Run..."}), "Run dialog closed.");
}

TEST(FacingSayings, AFieldEchoesWhatWasTypedAndADisplayIsSaidWhole) {
  // In a dialog, text added at the end is said alone, and one character taken off the end is said
  // as deleted, so "a" to "" gives "a deleted". Any other change says the whole field, or blank
  // when it is empty: "abc" to "" loses three characters at once. The calculator does not echo:
  // "1" to "12" says 12, not 2.
  const struct {
    FacingKind kind;
    const char *before, *now, *said;
  } cases[] = {
      {FacingKind::RunDialog, "", "d", "d"},
      {FacingKind::RunDialog, "desktop", "desktop\\", "\\"},
      {FacingKind::RunDialog, "a", "a ", "space"},
      {FacingKind::RunDialog, "abc", "ab", "c deleted"},
      {FacingKind::RunDialog, "a", "", "a deleted"},
      {FacingKind::RunDialog, "abc", "xyz", "xyz"},
      {FacingKind::RunDialog, "abc", "", "blank"},
      {FacingKind::Calculator, "1", "12", "12"},
      {FacingKind::Calculator, "12", "", "blank"},
      {FacingKind::Calculator, "12", "E", "E"},
  };
  for (const auto& c : cases) EXPECT_EQ(SayField(c.kind, c.before, c.now), c.said) << c.before << " -> " << c.now;
}

TEST(FacingSayings, LinesSayOnlyWhatIsNew) {
  using Lines = std::vector<std::string>;
  // A line that grew says just its addition, so "C:\>" to "C:\>d" gives d. Blank lines are skipped
  // and the rest joined with spaces. In the scrolled case the last two lines before are the first
  // two now, which leaves only the two below them to say.
  const struct {
    Lines before, now;
    const char* said;
  } cases[] = {
      {{}, {"C:\\>"}, "C:\\>"},
      {{"C:\\>"}, {"C:\\>d"}, "d"},
      {{"C:\\>dir"}, {"C:\\>dir", "", " Volume in drive C", "C:\\>"}, "Volume in drive C C:\\>"},
      // Scrolled up by two: the lines that moved are not said again.
      {{"one", "two", "three", "C:\\>ver"}, {"three", "C:\\>ver", "Zef DOS", "C:\\>"}, "Zef DOS C:\\>"},
      // A cleared screen says what is on it now.
      {{"a", "b", "C:\\>cls"}, {"C:\\>"}, "C:\\>"},
      // Not a scroll: the lines that differ.
      {{"Screen Saver: snore", "Blank Time: 5 minute(s)"},
       {"Screen Saver: snore", "Blank Time: 6 minute(s)"},
       "Blank Time: 6 minute(s)"},
  };
  for (const auto& c : cases) EXPECT_EQ(SayLines(c.before, c.now), c.said) << c.said;
}

}  // namespace
}  // namespace zef
