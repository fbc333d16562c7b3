/*
 * Fills the shared directory tables by running `dir` twice into temporary files, one for files and
 * one for directories, and reading both back in lower case. Both listings are opened before either
 * table changes, and they are deleted after a successful read.
 */
#include "io/dir_list.h"

#include <string>

#include "core/shell_state.h"
#include "io/items.h"
#include "platform/machine.h"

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
  // The count rises before the store because slot 0 is unused; the last slot filled is `limit`
  // itself.
  while (count < limit && !M().dos.Eof(channel)) {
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
  dos.Shell("dir " + argument + " /b /a-d > dir.txt");
  dos.Shell("dir " + argument + " /b /ad > tree.txt");

  const int files = dos.FreeFile();
  dos.Open("dir.txt", FileMode::Input, files);
  int trees = 0;
  try {
    // Asked for only after the first file is open, since until then the same number would still be
    // free.
    const int channel = dos.FreeFile();
    dos.Open("tree.txt", FileMode::Input, channel);
    // Set once the open has succeeded, so the handler closes this channel only if it was opened.
    trees = channel;
    // A failed open leaves the previous counts and names as they were.
    tables.FileCount = 0;
    tables.DirCount = 0;
    ReadNames(files, tables.FileNames.data(), kMaxFileNames, tables.FileCount);
    ReadNames(trees, tables.DirNames.data(), kMaxDirNames, tables.DirCount);
  } catch (...) {
    dos.Close(files);
    if (trees != 0) dos.Close(trees);
    throw;
  }
  dos.Close(files);
  dos.Close(trees);
  dos.Kill("dir.txt");
  dos.Kill("tree.txt");
}

}  // namespace zef
