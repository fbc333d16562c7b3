#include "base/dir_list.h"

#include <optional>
#include <string>

#include "base/channel.h"
#include "base/items.h"
#include "base/shell_state.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Names beyond the last slot are left unread.
void ReadNames(int channel, std::string* names, int16_t limit, int16_t& count) {
  while (count < limit && !M().dos.Eof(channel)) {
    // The count goes up before the store, so names start at slot 1 and the count is also the index
    // of the last name.
    ++count;
    names[count] = Lower(ReadItem(channel));
  }
}

}  // namespace

void ListDir(std::string_view path) {
  DirTables& tables = S().dir;
  Dos& dos = M().dos;
  // The path must reach the command as one argument, never as a redirection or a pipe.
  if (path.find_first_of("<>|") != std::string_view::npos) {
    tables.FileCount = 0;
    tables.DirCount = 0;
    return;
  }
  const std::string argument(path);
  // A listing file the disk would not take (no room, no right to write) is that failure, not
  // a missing file, and the one made before it goes.
  if (const std::optional<int> failure = dos.Shell("dir " + argument + " /b /a-d > dir.txt")) throw DosError(*failure);
  if (const std::optional<int> failure = dos.Shell("dir " + argument + " /b /ad > tree.txt")) {
    dos.Kill("dir.txt");
    throw DosError(*failure);
  }

  {
    const Channel files("dir.txt", FileMode::Input);
    const Channel trees("tree.txt", FileMode::Input);
    tables.FileCount = 0;
    tables.DirCount = 0;
    ReadNames(files, tables.FileNames.data(), kMaxFileNames, tables.FileCount);
    ReadNames(trees, tables.DirNames.data(), kMaxDirNames, tables.DirCount);
  }
  dos.Kill("dir.txt");
  dos.Kill("tree.txt");
}

std::string FirstListed(const std::string& name) {
  if (!HasWildcards(name)) return name;
  const size_t cut = name.find_last_of("\\/:");
  // The separator stays with the folder: "c:\pics\*.bmp" with "a.bmp" listed first gives
  // "c:\pics\a.bmp".
  const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
  return folder + S().dir.FileNames[1];
}

}  // namespace zef
