#pragma once
// Whether a file uses a project header it includes: it does when it mentions something the
// header declares. Read as tokens, not as a compiler would, so the judgement errs towards keeping
// an include: a name the file mentions for any reason counts as a use.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "declared_names.h"
#include "source_tokens.h"

namespace zef::floors {

// The names a file mentions: as they stand (or qualified by a namespace or class), the member
// functions it calls after "." or "->", and the objects it reaches into there: the name before
// the "." or "->", or the function called or the array indexed ("M" of "M().dos").
struct Mentions {
  std::set<std::string> bare;
  std::set<std::string> calls;
  std::set<std::string> objects;
};
Mentions MentionsOf(const Lexed& file);

// What all the headers of the project declare, which is what tells where a member reached
// through an object comes from.
class HeaderIndex {
 public:
  void Add(const Names& header);

  // A member reached through an object has no class named beside it. It tells where it comes
  // from when the object is one the project declares, of a type the header declares
  // ("M().devices->dma" reaches into a Devices), or when it is a member function that no other
  // header declares; a field of an object the project does not declare (".button" of a
  // library's event) tells nothing.
  bool UsedBy(const Mentions& file, const Names& header) const;

 private:
  std::map<std::string, int> declared_;  // how many headers declare each name
  std::map<std::string, std::set<std::string>> types_;  // of each name, in every header
};

// A source's own header, which it includes however little it uses: "dos.h" of dos.cpp, and the
// header a test, a benchmark or a fuzz target is named after.
bool IsOwnHeader(const std::filesystem::path& file, const std::filesystem::path& header);

}  // namespace zef::floors
