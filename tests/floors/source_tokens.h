#pragma once
// A C++ source as the include check reads it: tokens rather than a syntax tree. Comments go,
// every string or character literal is one nameless token, and the lines of the preprocessor
// give up their quoted includes and the macros they define.
#include <string>
#include <string_view>
#include <vector>

namespace zef::floors {

struct Token {
  std::string text;
  bool identifier = false;
  bool directive = false;  // part of a preprocessor line
};

struct Include {
  std::string path;  // as written between the quotes
  int line = 0;
};

struct Lexed {
  std::vector<Token> tokens;
  std::vector<Include> includes;
  std::vector<std::string> macros;
};

Lexed Lex(std::string_view source);

// The words of the language, which name nothing a header declares.
bool IsKeyword(std::string_view word);

}  // namespace zef::floors
