// Host names as the prompt sees them: UTF-8 on the host, code page 437 at the prompt, one name
// for names that differ only in case, and no names with a blank or with characters code page 437
// lacks.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "machine/dos/descriptor.h"
#include "machine/dos/drive_path.h"
#include "machine/dos/dos.h"
#include "machine/dos/host_names.h"
#include "machine/errors.h"
#include "machine/typist.h"
#include "support/error_of.h"
#include "support/test_machine.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

using test::ErrorOf;
using test::Shown;

// A folder on the host: each path (UTF-8, relative to the folder) and its bytes; kFolder for a
// folder.
using Tree = std::map<std::string, std::string>;
constexpr const char* kFolder = "<folder>";

// Each case in a folder \N of its own, current while its line runs.
class HostNamesTest : public test::MachineTest {
 protected:
  fs::path folder() const { return tm.disk / "N"; }

  void Make(const Tree& tree) const {
    fs::remove_all(folder());
    fs::create_directory(folder());
    for (const auto& [path, bytes] : tree) {
      if (bytes == kFolder) {
        fs::create_directories(folder() / path);
      } else {
        tm.WriteFile("N/" + path, bytes);
      }
    }
  }

  Tree Read() const {
    Tree tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder())) {
      const std::string path = e.path().lexically_relative(folder()).string();
      tree[path] = e.is_directory() ? kFolder : tm.ReadFile("N/" + path);
    }
    return tree;
  }

  // What `dir /b` lists of the folder, as the shell's lister reads it back.
  std::string Listed() const {
    M().dos.Shell("dir \\n\\*.* /b > \\listing.txt");
    std::string listed = tm.ReadFile("listing.txt");
    M().dos.Kill("\\listing.txt");
    return listed;
  }
};

TEST_F(HostNamesTest, NamesCrossBetweenCodePage437AndUtf8AndCaseTwinsAndBlanksStayOut) {
  const struct {
    const char* what;
    Tree before;
    const char* line;   // typed at the prompt, in code page 437
    const char* shown;  // what the line shows holds this
    Tree after;
    const char* listed;  // then `dir /b`
  } cases[] = {
      // A typed name in code page 437 is UTF-8 on the host.
      {"md", {}, "md caf\x82", "", {{"café", kFolder}}, "CAF\x82\r\n"},
      {"echo", {}, "echo hi> \x82t\x82.txt", "", {{"été.txt", "hi\r\n"}}, "\x82T\x82.TXT\r\n"},
      {"copy", {{"a.txt", "A"}}, "copy a.txt \x9b.txt", "", {{"a.txt", "A"}, {"¢.txt", "A"}},
       "A.TXT\r\n\x9b.TXT\r\n"},
      {"copy into", {{"a.txt", "A"}, {"café", kFolder}}, "copy a.txt caf\x82",  "",
       {{"a.txt", "A"}, {"café", kFolder}, {"café/a.txt", "A"}}, "A.TXT\r\nCAF\x82\r\n"},
      // A host name in UTF-8 is listed and reached in code page 437.
      {"type", {{"naïve.txt", "N"}}, "type NA\x8bVE.TXT", "N", {{"naïve.txt", "N"}}, "NA\x8bVE.TXT\r\n"},
      {"dir", {{"naïve.txt", "N"}}, "dir", "NA\x8bVE    TXT", {{"naïve.txt", "N"}}, "NA\x8bVE.TXT\r\n"},
      {"ren", {{"naïve.txt", "N"}}, "ren na\x8bve.txt \x9c.txt", "", {{"£.txt", "N"}}, "\x9c.TXT\r\n"},
      {"del", {{"café.txt", "C"}, {"cafe.txt", "E"}}, "del caf\x82.*", "", {{"cafe.txt", "E"}},
       "CAFE.TXT\r\n"},
      // Names code page 437 cannot spell are neither listed nor reached.
      {"not in code page 437",
       {{"€.txt", "1"}, {"日本.txt", "2"}, {"e\xcc\x81.txt", "3"}, {"\xff.txt", "4"}, {"☺.txt", "5"},
        {"ok.txt", "6"}},
       "del *.txt", "",
       {{"€.txt", "1"}, {"日本.txt", "2"}, {"e\xcc\x81.txt", "3"}, {"\xff.txt", "4"}, {"☺.txt", "5"}},
       ""},
      {"overlong UTF-8 is no A", {{"\xc1\x81.txt", "O"}}, "type a.txt", "File not found",
       {{"\xc1\x81.txt", "O"}}, ""},
      {"a new name beside an overlong one", {{"\xc1\x81.txt", "O"}}, "echo x> a.txt", "",
       {{"\xc1\x81.txt", "O"}, {"a.txt", "x\r\n"}}, "A.TXT\r\n"},
      // Of names that differ only in case, the first in byte order is the one DOS has.
      {"twins type", {{"UPPER.TXT", "U"}, {"upper.txt", "u"}}, "type upper.txt", "U",
       {{"UPPER.TXT", "U"}, {"upper.txt", "u"}}, "UPPER.TXT\r\n"},
      {"twins dir", {{"UPPER.TXT", "U"}, {"upper.txt", "u"}}, "dir", "3 file(s)",
       {{"UPPER.TXT", "U"}, {"upper.txt", "u"}}, "UPPER.TXT\r\n"},
      {"twins del", {{"UPPER.TXT", "U"}, {"upper.txt", "u"}}, "del upper.txt", "",
       {{"upper.txt", "u"}}, "UPPER.TXT\r\n"},
      {"twins del *", {{"Mixed.txt", "M"}, {"mixed.txt", "m"}}, "del *.txt", "", {{"mixed.txt", "m"}},
       "MIXED.TXT\r\n"},
      {"twins ren", {{"UPPER.TXT", "U"}, {"upper.txt", "u"}}, "ren upper.txt new.txt", "",
       {{"new.txt", "U"}, {"upper.txt", "u"}}, "NEW.TXT\r\nUPPER.TXT\r\n"},
      {"twins copy *", {{"A.TXT", "1"}, {"a.txt", "2"}, {"sub", kFolder}}, "copy *.txt sub", "",
       {{"A.TXT", "1"}, {"a.txt", "2"}, {"sub", kFolder}, {"sub/a.txt", "1"}}, "A.TXT\r\nSUB\r\n"},
      {"twins copy over", {{"B.TXT", "1"}, {"b.txt", "2"}, {"n.txt", "3"}}, "copy n.txt b.txt", "",
       {{"B.TXT", "3"}, {"b.txt", "2"}, {"n.txt", "3"}}, "B.TXT\r\nN.TXT\r\n"},
      {"twin folders md", {{"SUB", kFolder}, {"sub", kFolder}}, "md sub\\new", "",
       {{"SUB", kFolder}, {"SUB/new", kFolder}, {"sub", kFolder}}, "SUB\r\n"},
      {"twins of code page 437 names", {{"CAFé.TXT", "1"}, {"café.txt", "2"}}, "type caf\x82.txt", "1",
       {{"CAFé.TXT", "1"}, {"café.txt", "2"}}, "CAF\x82.TXT\r\n"},
      // Names with a blank cannot be typed, so they are not listed either.
      {"blank", {{"two words.txt", "B"}, {"two", "T"}}, "del two*.*", "", {{"two words.txt", "B"}}, ""},
      {"blank dir", {{"a b", kFolder}, {"a", "A"}}, "dir", "3 file(s)", {{"a b", kFolder}, {"a", "A"}},
       "A\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.before);
    M().dos.ChDir("\\n");
    EXPECT_NE(Shown(c.line).find(c.shown), std::string::npos) << test::ScreenText();
    M().dos.ChDir("\\");
    EXPECT_EQ(Read(), c.after);
    EXPECT_EQ(Listed(), c.listed);
  }
}

// A name is looked up in its folder without converting the folder's every name, and often without
// reading the folder at all: the answer is still the one the listing gives.
TEST_F(HostNamesTest, ALookupFindsTheNameTheListingKeeps) {
  const struct {
    const char* what;
    std::vector<std::string> host;  // the names in the folder
    const char* typed;              // in code page 437
    const char* found;              // the host name, or "" for none
  } cases[] = {
      {"upper case there", {"A.TXT", "a.txt"}, "A.TXT", "A.TXT"},
      {"lower case there, upper too", {"A.TXT", "a.txt"}, "a.txt", "A.TXT"},
      {"only lower case", {"a.txt"}, "A.TXT", "a.txt"},
      {"an earlier twin than the typed one", {"Mixed.txt", "mixed.txt"}, "mixed.txt", "Mixed.txt"},
      {"typed in upper case, missing", {"aB.txt", "Ab.txt", "ab.txt"}, "AB.TXT", "Ab.txt"},
      {"typed mixed, a later twin", {"Ab.txt", "ab.txt"}, "aB.txt", "Ab.txt"},
      {"no letters", {"1.23"}, "1.23", "1.23"},
      {"code page 437 and case", {"CAFé.TXT", "café.txt"}, "caf\x82.txt", "CAFé.TXT"},
      {"no such case of a code page 437 letter", {"CAFÉ.TXT"}, "caf\x82.txt", ""},
      {"overlong UTF-8 is no A", {"\xc1\x81.txt"}, "a.txt", ""},
      {"a device name is no file", {"nul.txt", "NUL"}, "nul", ""},
      {"a longer name", {"ab.txt"}, "a.txt", ""},
      {"nothing there", {}, "A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    for (const std::string& name : c.host) tree[name] = "x";
    Make(tree);
    const Descriptor opened(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(opened.is_open());
    EXPECT_EQ(FindHostName(opened.get(), c.typed).value_or(""), c.found);
  }
}

TEST_F(HostNamesTest, AFolderOfManyNamesIsReadWhole) {
  // More names than one read of the folder's entries brings.
  Tree tree;
  for (int i = 0; i < 1500; ++i) tree["n" + std::to_string(10000 + i) + ".txt"] = "";
  Make(tree);
  const Descriptor opened(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(opened.is_open());
  std::vector<std::string> expected;
  for (const auto& [name, bytes] : tree) expected.push_back(name);
  EXPECT_EQ(HostNames(opened.get()), expected);
  EXPECT_EQ(FindHostName(opened.get(), "N11499.TXT").value_or(""), "n11499.txt");
  EXPECT_EQ(FindHostName(opened.get(), "N11500.TXT").value_or(""), "");
}

TEST_F(HostNamesTest, ANameWithABlankIsRefusedAndNeverMade) {
  Make({});
  for (const FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append, FileMode::Binary}) {
    EXPECT_EQ(ErrorOf([&] { M().dos.OpenFile("\\n\\a b.txt", mode); }), err::kBadFileName);
  }
  EXPECT_EQ(ErrorOf([] { M().dos.MkDir("\\n\\a b"); }), err::kBadFileName);
  EXPECT_EQ(Read(), Tree{});
}

}  // namespace
}  // namespace zef
