/*
 * Matches file names against DOS patterns and cuts names to the 8.3 form. WildcardMatch splits
 * pattern and name at their last dot and compares the two halves separately, so a "*" in the base
 * does not reach into the extension. No state is kept between calls.
 */
#include "machine/dos/dos.h"

#include <algorithm>

#include "util/ascii_case.h"

namespace zef {

namespace {

struct Parts {
  std::string_view base, ext;
};

Parts Split(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The comparison DOS makes on blank-padded name fields: `*` ends it with a match, `?` takes any
// character or the padding.
bool MatchPart(std::string_view pattern, std::string_view name) {
  const size_t length = std::max(pattern.size(), name.size());
  for (size_t i = 0; i < length; ++i) {
    const char p = i < pattern.size() ? pattern[i] : ' ';
    // Whatever follows the star in this part is ignored, so "A*Z" matches "AB".
    if (p == '*') return true;
    if (p == '?') continue;
    const char n = i < name.size() ? name[i] : ' ';
    if (UpperAscii(p) != UpperAscii(n)) return false;
  }
  return true;
}

}  // namespace

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool Fits83(std::string_view name) {
  const Parts parts = Split(name);
  if (parts.base.empty() || parts.base.size() > 8 || parts.ext.size() > 3) return false;
  // Split uses the last dot, so an earlier one is still in the base: "a.b.c" has base "a.b" and is
  // refused.
  return parts.base.find_first_of(". ") == std::string_view::npos &&
         parts.ext.find(' ') == std::string_view::npos;
}

std::string CutTo83(std::string_view name) {
  const size_t dot = name.find('.');
  // Without a dot, npos loses to 8 in the minimum. "longfilename.html" becomes "longfile.htm".
  std::string cut(name.substr(0, std::min<size_t>(dot, 8)));
  if (dot != std::string_view::npos) cut.append(".").append(name.substr(dot + 1, 3));
  return cut;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  Parts want = Split(pattern);
  const Parts have = Split(name);
  // Only a name that fits 8.3 gets the pattern shortened: "*.html" then matches "a.htm", while a
  // longer name is compared with the full pattern.
  if (Fits83(name)) {
    want.base = want.base.substr(0, 8);
    want.ext = want.ext.substr(0, 3);
  }
  return MatchPart(want.base, have.base) && MatchPart(want.ext, have.ext);
}

}  // namespace zef
