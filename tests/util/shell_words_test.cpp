#include "util/shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zef {
namespace {

using Words = std::vector<std::string>;

TEST(SplitShellWords, SplitsAsAShellDoesWithoutExpandingAnything) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"dosbox", {"dosbox"}},
      {"dosbox -exit", {"dosbox", "-exit"}},
      {"  dosbox \t -exit  ", {"dosbox", "-exit"}},  // runs of blanks part words once
      {"", {}},
      {"   ", {}},
      {"a 'b c' d", {"a", "b c", "d"}},
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"'/opt/my emulator/run' -exit", {"/opt/my emulator/run", "-exit"}},
      {"a\\ b", {"a b"}},
      {"x='a b'c\"d e\"", {"x=a bcd e"}},  // quoted parts join the word around them
      {"'' \"\" a", {"", "", "a"}},          // empty quotes are empty words
      {"'a\\b'", {"a\\b"}},                  // nothing escapes inside single quotes
      {"\"a\\\"b\\\\c\\$d\\`e\\xf\"", {"a\"b\\c$d`e\\xf"}},  // inside double quotes only \" \\ \$ \` and a line end
      {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}},
      {"$HOME ~/x *.com", {"$HOME", "~/x", "*.com"}},  // no variables, no home, no wildcards
      {"a;b | c > d", {"a;b", "|", "c", ">", "d"}},   // no shell: these are letters too
      {"a\\\nb", {"ab"}},                              // a backslash at a line end joins the lines
      {"a\nb", {"a", "b"}},
  };
  for (const auto& c : cases) {
    const auto words = SplitShellWords(c.text);
    ASSERT_TRUE(words.has_value()) << c.text;
    EXPECT_EQ(*words, c.words) << c.text;
  }
}

TEST(SplitShellWords, AnOpenQuoteOrALoneBackslashAtTheEndIsNoCommand) {
  for (const char* text : {"dosbox 'x", "dosbox \"x", "dosbox \"x\\\"", "dosbox x\\", "'", "\""})
    EXPECT_FALSE(SplitShellWords(text).has_value()) << text;
}

}  // namespace
}  // namespace zef
