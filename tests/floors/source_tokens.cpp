/*
 * Cuts source text into tokens, and notes quoted includes and macro names on the way. Run looks at
 * one character at a time and hands literals, numbers, identifiers and directives to a method that
 * moves i_ past them. Comments and white space leave no token. The flag directive_ is set by
 * Directive and stays on until an uncontinued line break, so tokens in between are marked as the
 * preprocessor's. The result is meant for matching names, so the contents of literals and numbers
 * are thrown away.
 */
#include "source_tokens.h"

#include <algorithm>
#include <set>

namespace zef::floors {

namespace {

bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  Lexed Run() {
    bool line_start = true;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
        line_start = true;
        directive_ = false;
        continue;
      }
      // Neither directive_ nor line_start is touched here, so the next line still belongs to the
      // same directive.
      if (c == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') {  // a directive goes on
        i_ += 2;
        ++line_;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i_;
        continue;
      }
      // White space leaves line_start alone, so an indented "#" still opens a directive; after any
      // other token on the line it is an ordinary character.
      if (c == '#' && line_start) {
        ++i_;
        Directive();
        line_start = false;
        continue;
      }
      line_start = false;
      if (c == '/' && Next() == '/') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (c == '/' && Next() == '*') {
        const size_t end = s_.find("*/", i_ + 2);
        const size_t stop = end == std::string_view::npos ? s_.size() : end + 2;
        line_ += static_cast<int>(std::count(s_.begin() + static_cast<long>(i_),
                                             s_.begin() + static_cast<long>(stop), '\n'));
        i_ = stop;
      } else if (c == '"') {
        Quoted('"');
      } else if (c == '\'') {
        Quoted('\'');
      } else if (IsDigit(c) || (c == '.' && IsDigit(Next()))) {
        Number();
      } else if (IsIdentifierStart(c)) {
        // These are the only two-character tokens. A "::" must not pass for the ":" of a
        // bit-field, nor the end of "->" for a closing ">"; ">>" stays two tokens, so it closes
        // two template lists.
        Identifier();
      } else if ((c == ':' && Next() == ':') || (c == '-' && Next() == '>')) {
        Push(std::string(s_.substr(i_, 2)), false);
        i_ += 2;
      } else {
        Push(std::string(1, c), false);
        ++i_;
      }
    }
    return std::move(out_);
  }

 private:
  char Next() const { return i_ + 1 < s_.size() ? s_[i_ + 1] : '\0'; }

  void Push(std::string text, bool identifier) {
    out_.tokens.push_back(Token{std::move(text), identifier, directive_});
  }

  void Directive() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    size_t end = i_;
    while (end < s_.size() && IsIdentifierChar(s_[end])) ++end;
    const std::string_view word = s_.substr(i_, end - i_);
    i_ = end;
    directive_ = true;
    if (word == "include") {
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
      const char open = i_ < s_.size() ? s_[i_] : '\0';
      const size_t close = s_.find(open == '<' ? '>' : '"', i_ + 1);
      if ((open == '"' || open == '<') && close != std::string_view::npos) {
        // The path of an include in angle brackets is passed over without being noted, and leaves
        // no tokens either.
        if (open == '"') out_.includes.push_back({std::string(s_.substr(i_ + 1, close - i_ - 1)), line_});
        i_ = close + 1;
      }
    } else if (word == "define") {
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
      size_t name_end = i_;
      while (name_end < s_.size() && IsIdentifierChar(s_[name_end])) ++name_end;
      // The name goes into macros instead of the tokens; its replacement text is then read by Run
      // as directive tokens.
      out_.macros.emplace_back(s_.substr(i_, name_end - i_));
      i_ = name_end;
    }
  }

  // A string or character literal, raw strings included; it stands as one token of no name.
  void Quoted(char quote) {
    // The prefix has already been pushed as an identifier, so a raw string is known by an R that
    // touches the quote. That token is later overwritten, or R would count as a name the file
    // mentions.
    const bool raw = quote == '"' && !out_.tokens.empty() && out_.tokens.back().identifier &&
                     out_.tokens.back().text.ends_with('R') && i_ > 0 && s_[i_ - 1] == 'R';
    if (raw) {
      const size_t open = s_.find('(', i_);
      // The closing mark repeats the delimiter: for R"x(a)x" it is ")x" and a quote, so a plain
      // quote in the text does not end the string.
      const std::string end = ")" + std::string(s_.substr(i_ + 1, open - i_ - 1)) + "\"";
      const size_t close = s_.find(end, open);
      const size_t stop = close == std::string_view::npos ? s_.size() : close + end.size();
      line_ += static_cast<int>(std::count(s_.begin() + static_cast<long>(i_),
                                           s_.begin() + static_cast<long>(stop), '\n'));
      i_ = stop;
      out_.tokens.back() = Token{"\"", false, directive_};
      return;
    }
    ++i_;
    while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
    ++i_;
    Push("\"", false);
  }

  void Number() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      // A sign belongs to the number only after an exponent letter, so "1e-5" is one token and
      // "1-5" is three. Taking letters and "'" as well keeps "0x1F" from yielding a name and
      // "1'000" from opening a character literal.
      const bool sign = (c == '+' || c == '-') && i_ > 0 &&
                        (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E' || s_[i_ - 1] == 'p' || s_[i_ - 1] == 'P');
      if (!IsIdentifierChar(c) && c != '.' && c != '\'' && !sign) break;
      ++i_;
    }
    Push("0", false);
  }

  void Identifier() {
    const size_t start = i_;
    while (i_ < s_.size() && IsIdentifierChar(s_[i_])) ++i_;
    Push(std::string(s_.substr(start, i_ - start)), true);
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  bool directive_ = false;
  Lexed out_;
};

}  // namespace

Lexed Lex(std::string_view source) { return Lexer(source).Run(); }

bool IsKeyword(std::string_view word) {
  // The lexer marks these words as identifiers like any other, so the reader asks here before it
  // takes one for a name. With "__attribute__" in the list, its parentheses are not mistaken for a
  // function's parameters.
  static const std::set<std::string_view> keywords = {
      "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
      "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return", "co_yield", "concept",
      "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "decltype",
      "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export",
      "extern", "false", "final", "float", "for", "friend", "goto", "if", "inline", "int", "long",
      "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "override",
      "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
      "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
      "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while",
      "__attribute__"};
  return keywords.contains(word);
}


}  // namespace zef::floors
