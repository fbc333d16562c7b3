/*
 * Decides whether a file needs a header by comparing two sets of names. MentionsOf gathers what
 * the file mentions, HeaderIndex pools what the headers declare, and UsedBy matches the first
 * against one header with the pool's help. Add has to be called for all the headers before UsedBy
 * is asked, since a later header can change the answer.
 */
#include "include_use.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zef::floors {

namespace {

// The name of the object that ends just before `end`, or "".
std::string ObjectBefore(const std::vector<Token>& t, size_t end) {
  size_t k = end;
  while (k > 0 && (t[k - 1].text == ")" || t[k - 1].text == "]")) {
    const std::string close = t[k - 1].text, open = close == ")" ? "(" : "[";
    int depth = 0;
    // The first step back lands on the closing bracket and makes the depth 1, so the loop ends on
    // its partner. "M()" leads to M, and "a[0][1]" takes two rounds to reach a.
    do {
      --k;
      if (t[k].text == close) ++depth;
      if (t[k].text == open) --depth;
    } while (k > 0 && depth > 0);
  }
  return k > 0 && t[k - 1].identifier ? t[k - 1].text : std::string();
}

}  // namespace

Mentions MentionsOf(const Lexed& file) {
  Mentions mentions;
  const std::vector<Token>& t = file.tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].text == "." || t[i].text == "->") mentions.objects.insert(ObjectBefore(t, i));
    if (!t[i].identifier) continue;
    const bool member = i > 0 && (t[i - 1].text == "." || t[i - 1].text == "->");
    // A field that is read without a call goes into neither set; only the object before it can
    // tell anything.
    if (!member) {
      mentions.bare.insert(t[i].text);
    } else if (i + 1 < t.size() && t[i + 1].text == "(") {
      mentions.calls.insert(t[i].text);
    }
  }
  return mentions;
}

void HeaderIndex::Add(const Names& header) {
  for (const auto* names : {&header.free, &header.methods, &header.fields}) {
    // Add each header once: a second time would make its methods look shared and stop them from
    // counting in UsedBy.
    for (const std::string& name : *names) ++declared_[name];
  }
  for (const auto& [name, types] : header.types) types_[name].insert(types.begin(), types.end());
}

bool HeaderIndex::UsedBy(const Mentions& file, const Names& header) const {
  const auto bare = [&](const std::string& name) { return file.bare.contains(name); };
  const auto call = [&](const std::string& name) {
    const auto declared = declared_.find(name);
    return file.calls.contains(name) && (declared == declared_.end() || declared->second == 1);
  };
  const auto reached = [&](const std::string& object) {
    // For "M().devices->dma", devices has the types std, unique_ptr and Devices, so the header
    // that declares Devices is used.
    const auto types = types_.find(object);
    return types != types_.end() &&
           std::any_of(types->second.begin(), types->second.end(),
                       [&](const std::string& type) { return header.free.contains(type); });
  };
  return std::any_of(header.free.begin(), header.free.end(), bare) ||
         std::any_of(header.methods.begin(), header.methods.end(), call) ||
         std::any_of(file.objects.begin(), file.objects.end(), reached);
}

bool IsOwnHeader(const std::filesystem::path& file, const std::filesystem::path& header) {
  if (file.extension() != ".cpp") return false;
  std::string stem = file.stem().string();
  // The loop does not stop at a match, so "x_fuzz_test" loses both endings and becomes "x".
  for (const std::string_view suffix : {"_test", "_bench", "_fuzz"}) {
    if (stem.ends_with(suffix)) stem.resize(stem.size() - suffix.size());
  }
  return header.stem() == file.stem() || header.stem() == stem;
}

}  // namespace zef::floors
