#pragma once
// How the command interpreter reads one stage of a command line (the text between two "|")
// before anything of it runs: its redirections and the command word with what follows it.
#include <string>
#include <string_view>
#include <vector>

namespace zef {

struct ParsedStage {
  enum class Kind {
    Empty,        // nothing but delimiters and "@"
    Internal,     // a command of the interpreter's table
    DriveChange,  // "a:"
    Program,      // anything else: a program to look for
  };
  Kind kind = Kind::Empty;
  // The internal command's name ("DIR" of "dir/b") or the drive ("A:"), upper case; a program's
  // name as typed, up to a "/".
  std::string word;
  std::string tail;                    // what follows the word, as typed
  std::vector<std::string> arguments;  // the words of the tail, switches included
  std::string input;                   // the file after <; empty for none
  std::string output;                  // the file after > or >>; empty for none
  bool append = false;                 // >> rather than >
  bool missing_name = false;           // a < or > without a name: a syntax error
};

// The characters that separate words of a command line, as COMMAND splits them.
bool IsDelimiter(char c);
// The words of a text as COMMAND splits them, at blanks, tabs, commas, semicolons and "=".
std::vector<std::string> SplitWords(std::string_view text);

// The command word ends at a delimiter; an internal command also ends before "/", "\" or "."
// ("dir/b", "cd\", "cd.."), a program before "/". A redirection's name ends where the next word
// could start, so taking it out leaves the words apart ("echo hi>x.txt" echoes "hi", "echo hi
// >x.txt" "hi ").
ParsedStage ParseStage(std::string_view stage);

}  // namespace zef
