// Finds the project headers that a file includes and does not use (include_use.h says how it
// judges), naming the file and the line of each include.
//
// Usage: unused_includes ROOT FOLDER... (folders relative to ROOT); exits 1 when it found any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "declared_names.h"
#include "include_use.h"
#include "source_tokens.h"

namespace {

using namespace zef::floors;
namespace fs = std::filesystem;

Lexed LexFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return Lex(text.str());
}

class Checker {
 public:
  Checker(fs::path root, const std::vector<fs::path>& files) : root_(std::move(root)) {
    for (const fs::path& file : files) {
      if (file.extension() == ".h") index_.Add(NamesOf(file));
    }
  }

  // Reports each unused include of `file`; the count of them.
  int Check(const fs::path& file) {
    const Lexed lexed = LexFile(file);
    const Mentions mentions = MentionsOf(lexed);
    int found = 0;
    for (const Include& include : lexed.includes) {
      const std::optional<fs::path> header = Resolve(file, include.path);
      if (!header || IsOwnHeader(file, *header) || index_.UsedBy(mentions, NamesOf(*header))) {
        continue;
      }
      std::printf("%s:%d: \"%s\" is included, but nothing it declares is used\n",
                  fs::relative(file, root_).c_str(), include.line, include.path.c_str());
      ++found;
    }
    return found;
  }

 private:
  // Where the compiler finds a quoted include of the project: beside the file, else under one of
  // the include folders of the build.
  std::optional<fs::path> Resolve(const fs::path& file, const std::string& path) const {
    for (const fs::path& folder : {file.parent_path(), root_ / "src", root_ / "tests", root_}) {
      const fs::path candidate = folder / path;
      if (fs::is_regular_file(candidate)) return fs::weakly_canonical(candidate);
    }
    return std::nullopt;
  }

  const Names& NamesOf(const fs::path& header) {
    const auto found = names_.find(header);
    if (found != names_.end()) return found->second;
    return names_[header] = DeclaredNames(LexFile(header));
  }

  fs::path root_;
  std::map<fs::path, Names> names_;
  HeaderIndex index_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROOT FOLDER...\n", argv[0]);
    return 2;
  }
  const fs::path root = fs::weakly_canonical(argv[1]);
  std::vector<fs::path> files;
  for (int a = 2; a < argc; ++a) {
    for (const auto& entry : fs::recursive_directory_iterator(root / argv[a])) {
      const fs::path& path = entry.path();
      if (entry.is_regular_file() && (path.extension() == ".h" || path.extension() == ".cpp")) {
        files.push_back(fs::weakly_canonical(path));
      }
    }
  }
  std::sort(files.begin(), files.end());
  Checker checker(root, files);
  int found = 0;
  for (const fs::path& file : files) found += checker.Check(file);
  if (found > 0) {
    std::printf("%d unused include%s in %zu files\n", found, found == 1 ? "" : "s", files.size());
    return 1;
  }
  return 0;
}
