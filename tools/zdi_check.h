#pragma once
// A ZDI file read as the desktop's icon reader and the script reader read it, with what would go
// wrong or surprise its author, by line.
#include <string>
#include <string_view>
#include <vector>

namespace zef::tools {

struct Finding {
  int line = 0;  // from 1; 0 for the file as a whole
  std::string kind;  // findings of one kind are told a few times, then counted
  std::string text;
};

// Reads `dos_name` (whose bytes are `bytes`) on the current machine, whose current directory is
// the shell directory. With `files` the pictures and sounds it names are looked for on the drive
// and the file is run through the shell's own readers too.
std::vector<Finding> CheckZdi(const std::string& dos_name, std::string_view bytes, bool files);

// A text as the screen shows its code page 437 bytes, in UTF-8, cut to `limit` characters.
std::string Shown(std::string_view text, size_t limit = 40);

}  // namespace zef::tools
