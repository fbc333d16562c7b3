/*
 * Turns the text of one stage into a ParsedStage without running any of it. ParseStage first lets
 * TakeRedirections lift out the file names, then finds the command word in what remains,
 * classifies it with FindCommand and splits the tail into arguments. Because redirections go
 * first, ">x.txt dir" still finds "dir" as its word.
 */
#include "machine/dos/stage_parse.h"

#include <algorithm>

#include "machine/dos/command.h"
#include "util/ascii_case.h"

namespace zef {

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsDelimiter(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsDelimiter(text[i])) ++i;
    // Delimiters at the end of the text leave nothing between start and i, so no empty word is
    // added: "a,,b " gives "a" and "b".
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

namespace {

// The stage without its redirections, which go to `parsed`.
std::string TakeRedirections(std::string_view stage, ParsedStage& parsed) {
  std::string rest;
  size_t i = 0;
  while (i < stage.size()) {
    const char c = stage[i++];
    if (c != '<' && c != '>') {
      rest += c;
      continue;
    }
    // Only ">" doubles. In "<<" the second sign stops the name scan at once, so the first counts
    // as missing its name.
    const bool append = c == '>' && i < stage.size() && stage[i] == '>';
    if (append) ++i;
    while (i < stage.size() && IsDelimiter(stage[i])) ++i;
    const size_t start = i;
    while (i < stage.size() && !IsDelimiter(stage[i]) && stage[i] != '<' && stage[i] != '>') ++i;
    std::string name(stage.substr(start, i - start));
    // The flag stays set once raised, while names are overwritten: ">>a >b" ends with output "b"
    // and append false.
    if (name.empty()) parsed.missing_name = true;
    if (c == '<') {
      parsed.input = std::move(name);
    } else {
      parsed.output = std::move(name);
      parsed.append = append;
    }
  }
  return rest;
}

bool IsDriveChange(std::string_view word) {
  return word.size() == 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

}  // namespace

ParsedStage ParseStage(std::string_view stage) {
  ParsedStage parsed;
  const std::string text = TakeRedirections(stage, parsed);
  const std::string_view line(text);
  size_t start = 0;
  while (start < line.size() && (IsDelimiter(line[start]) || line[start] == '@')) ++start;
  // The kind stays Empty, but redirections already found are kept, as for ">x.txt" alone.
  if (start == line.size()) return parsed;
  size_t end = start;
  while (end < line.size() && !IsDelimiter(line[end])) ++end;
  std::string word = ToUpperAscii(line.substr(start, end - start));
  bool internal = FindCommand(word) != nullptr;
  // The whole word is tried before any cut. "dir/b" is not in the table, so it is cut at 3 and
  // "DIR" is found, leaving "/b" for the tail. Upper-casing ASCII keeps the length, so an offset
  // in word also holds in line.
  if (!internal) {
    const size_t cut = word.find_first_of("/\\.");
    if (cut != std::string::npos && cut > 0 && FindCommand(word.substr(0, cut))) {
      end = start + cut;
      word.resize(cut);
      internal = true;
    }
  }
  if (internal || IsDriveChange(word)) {
    parsed.kind = internal ? ParsedStage::Kind::Internal : ParsedStage::Kind::DriveChange;
    parsed.word = std::move(word);
  } else {
    parsed.kind = ParsedStage::Kind::Program;
    // When there is no "/", find gives npos, the largest value, and end stays put. The name is
    // then copied from line because word is already upper case.
    end = std::min(line.find('/', start), end);
    parsed.word = std::string(line.substr(start, end - start));
  }
  parsed.tail = std::string(line.substr(end));
  parsed.arguments = SplitWords(parsed.tail);
  return parsed;
}

}  // namespace zef
