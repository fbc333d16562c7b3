/*
 * Walks a header's tokens with one shared cursor, i_, and sorts the names it finds into free
 * names, methods and fields. Run reads scopes until the tokens end; ReadScope takes one
 * declaration at a time, and ReadDeclaration calls it again for the inside of a namespace or
 * class, so nesting is plain recursion. The in_class flag handed down decides whether a name is
 * free or a member. The Skip methods carry the cursor over bodies, initializers and brackets, so
 * that what stands in them is not read as a declaration.
 */
#include "declared_names.h"

#include <string_view>
#include <vector>

namespace zef::floors {

namespace {

class DeclarationReader {
 public:
  // Tokens of directives are dropped, so the branches of an #if are read one after another as
  // ordinary declarations. Macros therefore have to come from the lexer's own list.
  explicit DeclarationReader(const Lexed& lexed) {
    for (const Token& token : lexed.tokens) {
      if (!token.directive) t_.push_back(token);
    }
    names_.free.insert(lexed.macros.begin(), lexed.macros.end());
  }

  Names Run() {
    while (i_ < t_.size()) {
      ReadScope(false);
      ++i_;  // a stray "}"
    }
    // Moves the result out of the member, so a reader is good for one Run.
    return std::move(names_);
  }

 private:
  bool At(std::string_view text, size_t ahead = 0) const {
    return i_ + ahead < t_.size() && t_[i_ + ahead].text == text;
  }
  bool IdentifierAt(size_t index) const { return index < t_.size() && t_[index].identifier; }
  // The token before `index` names something declared here: an identifier, not qualified by a
  // class or reached through an object.
  bool DeclaredBefore(size_t index) const {
    // In "void Dos::Shell(int)" the name before "(" follows "::" and is refused; in "int Peek()"
    // it follows a keyword and is accepted.
    if (index == 0 || !t_[index - 1].identifier || IsKeyword(t_[index - 1].text)) return false;
    if (index < 2) return true;
    const std::string& before = t_[index - 2].text;
    return before != "::" && before != "." && before != "->" && before != "~";
  }
  void Record(const std::string& name, bool member) {
    if (!IsKeyword(name)) (member ? names_.fields : names_.free).insert(name);
  }
  // The name before the current token, declared by the statement that began at `start`.
  void Declare(size_t start, bool member, bool function) {
    const std::string& name = t_[i_ - 1].text;
    (!member ? names_.free : function ? names_.methods : names_.fields).insert(name);
    std::set<std::string>& types = names_.types[name];
    // Stops short of the name itself. For "std::unique_ptr<DosFile> OpenFile(" it collects std,
    // unique_ptr and DosFile: template arguments count, although the cursor jumped over them.
    for (size_t k = start; k + 1 < i_; ++k) {
      if (t_[k].identifier && !IsKeyword(t_[k].text)) types.insert(t_[k].text);
    }
  }

  // Skips from an opening bracket to past its partner.
  void SkipBalanced() {
    // The current token must be an opening bracket. Only its own kind is counted, so "{ ( { } ) }"
    // runs 1, 2, 1, 0; without a partner the cursor ends up past the last token.
    const std::string open = t_[i_].text;
    const std::string close = open == "(" ? ")" : open == "[" ? "]" : open == "{" ? "}" : ">";
    int depth = 0;
    for (; i_ < t_.size(); ++i_) {
      const std::string& text = t_[i_].text;
      // Parentheses among template arguments are skipped whole, so a ">" inside them closes
      // nothing. The step back is made up by the loop's own ++i_.
      if (open == "<" && text == "(") {
        SkipBalanced();
        --i_;
        continue;
      }
      if (text == open) ++depth;
      if (text == close && --depth == 0) {
        ++i_;
        return;
      }
    }
  }

  // Skips an initializer up to the "," or ";" that ends it.
  void SkipInitializer() {
    // Brackets are jumped whole, so the comma in "= Compute(1, 2)" does not end the initializer. A
    // "}" does, since it closes the scope around it.
    while (i_ < t_.size() && !At(",") && !At(";") && !At("}")) {
      if (At("(") || At("[") || At("{")) {
        SkipBalanced();
      } else {
        ++i_;
      }
    }
  }

  void SkipAttributes() {
    while (At("[") && At("[", 1)) SkipBalanced();
    while (At("alignas")) {
      ++i_;
      if (At("(")) SkipBalanced();
    }
  }

  // Declarations up to the "}" that closes the scope (left for the caller), or the end.
  void ReadScope(bool in_class) {
    while (i_ < t_.size() && !At("}")) ReadDeclaration(in_class);
  }

  void ReadEnumerators(bool member) {
    // Only the first identifier after "{" or "," is a name. In "kRed, kBlue = kRed" the second
    // kRed is part of a value and is passed over.
    bool expect_name = true;
    while (i_ < t_.size() && !At("}")) {
      if (expect_name && t_[i_].identifier) {
        Record(t_[i_].text, member);
        expect_name = false;
        ++i_;
      } else if (At(",")) {
        expect_name = true;
        ++i_;
      } else if (At("(") || At("[") || At("{")) {
        SkipBalanced();
      } else {
        ++i_;
      }
    }
    ++i_;
  }

  // A constructor's member initializers, then its body.
  void SkipInitializersAndBody() {
    while (i_ < t_.size()) {
      // A "{" after a name or a ">" initializes a member; after anything else it opens the body.
      // In ": fd_(fd), base_{0} {}" the first "{" follows base_ and the second follows "}", so the
      // second is the body.
      if (At("{") && i_ > 0 && !t_[i_ - 1].identifier && t_[i_ - 1].text != ">") {
        SkipBalanced();
        return;
      }
      if (At("(") || At("{")) {
        SkipBalanced();
      } else if (At(";")) {
        return;
      } else {
        ++i_;
      }
    }
  }

  void ReadDeclaration(bool in_class) {
    if (At(";")) {
      ++i_;
      return;
    }
    if ((At("public") || At("private") || At("protected")) && At(":", 1)) {
      i_ += 2;
      return;
    }
    if (At("namespace")) {
      ++i_;
      std::string last;
      while (i_ < t_.size() && (t_[i_].identifier || At("::"))) {
        if (t_[i_].identifier) last = t_[i_].text;
        ++i_;
      }
      if (At("=")) {  // an alias
        Record(last, in_class);
        SkipInitializer();
      } else if (At("{")) {
        ++i_;
        // The namespace's own name is not recorded, so two files that merely share a namespace do
        // not count as using each other.
        ReadScope(false);
        ++i_;
      }
      return;
    }
    // The lexer turns a string literal into a single quote token, so this matches whatever the
    // string says.
    if (At("extern") && At("\"", 1) && At("{", 2)) {
      i_ += 3;
      ReadScope(false);
      ++i_;
      return;
    }
    if (At("using")) {
      ++i_;
      if (At("namespace")) {
        SkipInitializer();
        return;
      }
      std::string last;
      while (i_ < t_.size() && !At("=") && !At(";")) {
        if (t_[i_].identifier) last = t_[i_].text;
        ++i_;
      }
      Record(last, in_class);
      SkipInitializer();
      return;
    }
    if (At("static_assert")) {
      SkipInitializer();
      return;
    }
    if (At("template")) {
      ++i_;
      // Skipping the parameter list keeps T out of the names. The declaration that follows is read
      // by the next call.
      if (At("<")) SkipBalanced();
      return;
    }

    const size_t start = i_;
    bool function = false;  // a declarator with parameters was read: what follows is no name
    while (i_ < t_.size()) {
      if ((At("class") || At("struct") || At("union")) && !function) {
        ++i_;
        SkipAttributes();
        if (IdentifierAt(i_)) Record(t_[i_++].text, in_class);
        if (At("<")) SkipBalanced();
        if (At("final")) ++i_;
        if (At(":") || At("{")) {
          while (i_ < t_.size() && !At("{") && !At(";")) {
            if (At("<")) {
              SkipBalanced();
            } else {
              ++i_;
            }
          }
          if (At("{")) {
            ++i_;
            ReadScope(true);
            ++i_;
          }
        }
        // The statement may go on after the body: in "struct { int a; } x;" the next rounds reach
        // x and declare it.
        continue;
      }
      if (At("enum")) {
        ++i_;
        const bool scoped = At("class") || At("struct");
        if (scoped) ++i_;
        SkipAttributes();
        if (IdentifierAt(i_)) Record(t_[i_++].text, in_class);
        while (i_ < t_.size() && !At("{") && !At(";")) ++i_;
        if (At("{")) {
          ++i_;
          ReadEnumerators(scoped || in_class);
        }
        continue;
      }
      if (At("operator")) {
        ++i_;
        // In "operator()(int x)" the first pair of parentheses belongs to the name, and the next
        // one holds the parameters.
        if (At("(") && At(")", 1)) i_ += 2;
        while (i_ < t_.size() && !At("(")) ++i_;
        if (At("(")) SkipBalanced();
        function = true;
        continue;
      }
      if (At("(")) {
        if (!function && DeclaredBefore(i_)) {
          Declare(start, in_class, true);
          function = true;
        } else if (i_ > 0 && t_[i_ - 1].identifier && !IsKeyword(t_[i_ - 1].text)) {
          function = true;  // a constructor, a destructor or a member defined out of its class
        }
        SkipBalanced();
        continue;
      }
      if (At("[")) {
        if (At("[", 1)) {
          SkipBalanced();
          continue;
        }
        if (!function && DeclaredBefore(i_)) Declare(start, in_class, false);
        SkipBalanced();
        continue;
      }
      if (At("<")) {
        // Jumped whole, or the comma in "std::array<char, 4> b" would look like the end of a
        // declarator.
        SkipBalanced();
        continue;
      }
      if (At("=")) {
        if (!function && DeclaredBefore(i_)) Declare(start, in_class, false);
        ++i_;
        SkipInitializer();
        continue;
      }
      if (At(",")) {
        if (!function && DeclaredBefore(i_)) Declare(start, in_class, false);
        ++i_;
        continue;
      }
      if (At(":")) {
        if (function) {
          SkipInitializersAndBody();
          return;
        }
        if (DeclaredBefore(i_)) Declare(start, in_class, false);  // a bit-field
        ++i_;
        SkipInitializer();
        continue;
      }
      if (At("{")) {
        // A function's body ends its declaration without a ";", while a variable's braces are an
        // initializer and the statement goes on.
        if (function) {
          SkipBalanced();
          return;
        }
        if (DeclaredBefore(i_)) Declare(start, in_class, false);
        SkipBalanced();
        continue;
      }
      if (At(";")) {
        if (!function && DeclaredBefore(i_)) Declare(start, in_class, false);
        ++i_;
        return;
      }
      if (At("}")) return;
      ++i_;
    }
  }

  std::vector<Token> t_;
  size_t i_ = 0;
  Names names_;
};

}  // namespace

Names DeclaredNames(const Lexed& header) { return DeclarationReader(header).Run(); }

}  // namespace zef::floors
