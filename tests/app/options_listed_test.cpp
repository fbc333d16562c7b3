// Wherever the options are listed for people (the help, the manual page, the README), the list is
// the table's: the same options in the same order, each with a value where the table wants one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/options.h"

namespace zef {
namespace {

// How a listing names an option: "--drive VALUE", "--headless". The documents may call the value
// what they like.
std::string Listed(std::string_view option) {
  const size_t blank = option.find(' ');
  return std::string(option.substr(0, blank)) + (blank == std::string_view::npos ? "" : " VALUE");
}

std::vector<std::string> TheTable() {
  std::vector<std::string> listed;
  for (const OptionRule& rule : OptionRules())
    listed.push_back("--" + std::string(rule.name) + (rule.argument.empty() ? "" : " VALUE"));
  return listed;
}

std::vector<std::string> Lines(std::istream&& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A roff line's words after its macro, quotes dropped and joined as .B and .BI show them.
std::string RoffText(const std::string& line) {
  std::string text;
  bool quoted = false;
  for (size_t i = line.find(' ') + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line.compare(i, 2, "\\-") == 0) {
      text += '-';
      ++i;
    } else if (line[i] != ' ' || quoted) {
      text += line[i];
    }
  }
  return text;
}

// The tags of the manual's OPTIONS section: the line after each .TP.
std::vector<std::string> TheManualPage() {
  const std::vector<std::string> lines = Lines(std::ifstream(ZEF_MANUAL_PAGE));
  const auto section = std::find(lines.begin(), lines.end(), ".SH OPTIONS");
  if (section == lines.end()) return {};
  const auto end = std::find_if(section + 1, lines.end(), [](const std::string& l) { return l.starts_with(".SH "); });
  std::vector<std::string> listed;
  for (auto line = section; line + 1 < end; ++line) {
    if (*line == ".TP") listed.push_back(Listed(RoffText(*(line + 1))));
  }
  return listed;
}

// The options named in the first column of the README's table of options.
std::vector<std::string> TheReadme() {
  const std::vector<std::string> lines = Lines(std::ifstream(ZEF_README));
  std::vector<std::string> listed;
  auto line = std::find(lines.begin(), lines.end(), "| option | meaning |");
  for (; line != lines.end() && line->starts_with("|"); ++line) {
    const std::string cell = line->substr(1, line->find('|', 1) - 1);
    for (size_t open = cell.find('`'); open != std::string::npos;) {
      const size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string code = cell.substr(open + 1, close - open - 1);
      if (code.starts_with("--")) listed.push_back(Listed(code));
      open = cell.find('`', close + 1);
    }
  }
  return listed;
}

TEST(OptionsListed, TheManualPageAndTheReadmeListTheTable) {
  ASSERT_GE(TheTable().size(), 10u);
  EXPECT_EQ(TheManualPage(), TheTable()) << ZEF_MANUAL_PAGE;
  EXPECT_EQ(TheReadme(), TheTable()) << ZEF_README;
}

// Each option on a line of its own, its help lines in one column beside it.
TEST(OptionsListed, TheHelpShowsEveryOptionWithItsHelpInOneColumn) {
  std::vector<std::pair<std::string, std::string>> shown, expected;
  size_t column = 0;
  std::istringstream text(std::get<EarlyExit>(ReadOptions({"--help"}, std::nullopt)).out);
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("  --")) {
      const size_t gap = line.find("  ", 2);
      const size_t start = line.find_first_not_of(' ', gap);
      ASSERT_NE(start, std::string::npos) << line;
      if (column == 0) column = start;
      EXPECT_EQ(start, column) << line;
      shown.emplace_back(line.substr(2, gap - 2), line.substr(start));
    } else if (!shown.empty() && line.starts_with(std::string(column, ' '))) {
      shown.back().second += "\n" + line.substr(column);
    } else if (!shown.empty()) {
      break;
    }
  }
  for (const OptionRule& rule : OptionRules()) {
    expected.emplace_back("--" + std::string(rule.name) + (rule.argument.empty() ? "" : " " + std::string(rule.argument)),
                          std::string(rule.help));
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace zef
