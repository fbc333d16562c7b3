// What the page reads of the person's screen: the layers and the sentences as JSON, the machine's
// code page 437 texts in UTF-8 and escaped where JSON needs it.
#include "hosts/common/facing_json.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zef::test {
namespace {

// Only the kind and the title are set; the rest keeps its defaults, which the JSON writes as empty
// lists, -1 and null.
FacingLayer Named(std::string title) {
  FacingLayer layer;
  layer.kind = FacingKind::MessageBox;
  layer.title = std::move(title);
  return layer;
}

TEST(FacingJsonTest, WritesALayerWithItsControlsBoxesAndField) {
  FacingLayer menu;
  menu.kind = FacingKind::Menu;
  menu.title = "File";
  // The first control has a box and the second an empty one, so both forms are covered: an array
  // of four numbers, and null.
  menu.controls = {{FacingControl::Role::Item, "New...", false, {2, 14, 60, 24}},
                   {FacingControl::Role::Item, "Run...", true, {}}};
  // An index into the controls, counted from 0, so this is "Run...". The dialog below sets none
  // and is written with -1.
  menu.highlighted = 1;
  FacingLayer run;
  run.kind = FacingKind::RunDialog;
  run.lines = {"Name:"};
  // The field holds one backslash; the JSON must double it, as the raw string below shows.
  run.field = "desktop\\note.zdi";
  const std::vector<FacingChange> said = {{FacingChange::What::Opened, FacingKind::RunDialog, "Run opened."}};
  EXPECT_EQ(FacingJson({menu, run}, said),
            R"({"layers":[{"kind":"menu","title":"File","lines":[],"controls":[)"
            R"({"role":"item","name":"New...","enabled":false,"box":[2,14,60,24]},)"
            R"({"role":"item","name":"Run...","enabled":true,"box":null}],"highlighted":1,"field":null},)"
            R"({"kind":"runDialog","title":"","lines":["Name:"],"controls":[],"highlighted":-1,)"
            R"("field":"desktop\\note.zdi"}],"said":[{"what":"opened","kind":"runDialog","sentence":"Run opened."}]})");
}

TEST(FacingJsonTest, NothingFacedIsEmptyLists) {
  EXPECT_EQ(FacingJson({}, {}), R"({"layers":[],"said":[]})");
}

// `cp437` holds the machine's raw bytes and `json` the whole JSON string, its quotes included.
struct TextCase {
  std::string cp437;
  std::string json;
};

// A title as the machine holds it, and as the JSON writes it.
const TextCase kTextCases[] = {
    {"Say \"hi\"", R"("Say \"hi\"")"},
    {"C:\\ZEF>", R"("C:\\ZEF>")"},
    {std::string{"a\0b", 3}, R"("a\u0000b")"},
    {"\t\r\n\x1b\x7f", R"("\u0009\u000d\u000a\u001b\u007f")"},
    {"\x82t\xe9", "\"\xc3\xa9t\xce\x98\""},      // é, Θ
    {"\xc4\xc4\xb3\xdb", "\"\xe2\x94\x80\xe2\x94\x80\xe2\x94\x82\xe2\x96\x88\""},  // ──│█
    {"\xff", "\"\xc2\xa0\""},                    // the last byte: a no-break space
};

// The title is the only part that varies, yet the whole document is compared, so a badly escaped
// text that spilled into its surroundings would show too.
TEST(FacingJsonTest, WritesTextsAsEscapedUtf8) {
  for (const TextCase& c : kTextCases) {
    const std::string json = FacingJson({Named(c.cp437)}, {});
    const std::string expected = "{\"layers\":[{\"kind\":\"messageBox\",\"title\":" + c.json +
                                 ",\"lines\":[],\"controls\":[],\"highlighted\":-1,\"field\":null}],\"said\":[]}";
    EXPECT_EQ(json, expected) << c.json;
  }
}

// Walks each enum from 0 to the last value named in its loop. A set drops duplicates, so its size
// falls short if two values share a name, and "unknown" must not turn up for a value left out of
// the naming. A value added after FatalError, Icon or TextChanged is not reached until the loop's
// end is moved; one added before them changes the count expected below.
TEST(FacingJsonTest, NamesEveryKindRoleAndChange) {
  std::set<std::string_view> kinds, roles, changes;
  for (int k = 0; k <= static_cast<int>(FacingKind::FatalError); ++k) kinds.insert(FacingKindName(static_cast<FacingKind>(k)));
  for (int r = 0; r <= static_cast<int>(FacingControl::Role::Icon); ++r)
    roles.insert(FacingRoleName(static_cast<FacingControl::Role>(r)));
  for (int w = 0; w <= static_cast<int>(FacingChange::What::TextChanged); ++w)
    changes.insert(FacingChangeName(static_cast<FacingChange::What>(w)));
  EXPECT_EQ(kinds.size(), 11u);
  EXPECT_EQ(roles.size(), 6u);
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_FALSE(kinds.contains("unknown"));
  EXPECT_FALSE(roles.contains("unknown"));
  EXPECT_FALSE(changes.contains("unknown"));
}

}  // namespace
}  // namespace zef::test
