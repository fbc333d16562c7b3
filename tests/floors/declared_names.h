#pragma once
// The names a header declares, read from its tokens.
#include <map>
#include <set>
#include <string>

#include "source_tokens.h"

namespace zef::floors {

// Names a file may use as they are (types, functions, variables and constants, the enumerators
// of a plain enum, macros, namespace aliases), the member functions of its classes, and their
// other members (data, nested types, the enumerators of a scoped enum); and for each variable,
// member and function, the names written before it in its declaration: its type.
struct Names {
  std::set<std::string> free;
  std::set<std::string> methods;
  std::set<std::string> fields;
  std::map<std::string, std::set<std::string>> types;
};

// Skips the bodies of functions and the initializers of variables, which declare nothing a file
// could use.
Names DeclaredNames(const Lexed& header);

}  // namespace zef::floors
