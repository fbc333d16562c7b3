// The judge of unused includes: what it reads as a header's names, what counts as a file using
// them, and which includes it always keeps.
#include "include_use.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "declared_names.h"
#include "source_tokens.h"

namespace zef::floors {
namespace {

// One row of the table: two snippets of source that are lexed as if they were files, and the
// verdict expected of them. The reason is printed when the row fails.
struct UseCase {
  const char* reason;
  const char* header;
  const char* file;
  bool used;
  // Rows that leave this out get an empty text, which lexes to no tokens and so adds no names to
  // the index.
  const char* other_header = "";  // the rest of the project
};

// The rows that count as a use come first, and those from "nothing of it" on do not. Each row
// isolates one rule, so a failure points to the part of the reader or the index that broke. For
// "Close", two headers declare the method, its count is 2, and the call proves nothing.
const UseCase kUseCases[] = {
    {"a function called", "void DrawText(int x);", "void f() { DrawText(3); }", true},
    {"a type named", "struct DirEntry { int size; };", "DirEntry entry;", true},
    {"a constant of a namespace", "namespace err { inline constexpr int kFileNotFound = 53; }",
     "int code = err::kFileNotFound;", true},
    {"an enumerator of a plain enum", "enum Colour { kRed, kBlue = 9 };", "int c = kBlue;", true},
    {"a scoped enum through its name", "enum class FileMode { Input, Output };",
     "auto mode = FileMode::Output;", true},
    {"a macro tested by the preprocessor", "#define ZEF_TRACE 1", "#if ZEF_TRACE\n#endif", true},
    {"a function between lines of the preprocessor", "#if defined(ZEF_WEB)\nvoid Draw();\n#endif",
     "void f() { Draw(); }", true},
    {"a type alias", "using CommandRoutine = void (*)(int);", "CommandRoutine run;", true},
    {"a function template", "template <typename T> T Largest(T a, T b);", "int n = Largest(1, 2);",
     true},
    {"a nested class through its class", "class Dos { public: struct Interpreter { bool echo; }; };",
     "Dos::Interpreter state;", true},
    {"a member function no other header has", "class Dos { public: void Shell(int line); };",
     "void f() { M().dos.Shell(1); }", true},
    {"a member of an object the project declares with the header's type",
     "struct Devices { int dma; };", "void f() { M().devices->dma = 1; }", true,
     "struct Devices; struct Machine { std::unique_ptr<Devices> devices; }; Machine& M();"},
    {"a member of what a project function returns", "struct Settings { int blanktime; };",
     "int b = S().settings.blanktime;", true,
     "struct ShellState { Settings settings; }; ShellState& S();"},
    {"nothing of it", "void DrawText(int x);", "int main() { return 0; }", false},
    {"its name only in a comment or a string", "void DrawText(int x);",
     "// DrawText\nconst char* s = \"DrawText\"; const char* r = R\"(DrawText)\";", false},
    {"a name its function bodies use", "inline int Twice(int x) { return Helper(x) * 2; }",
     "int n = Helper(1);", false},
    {"a name its initializers use", "inline const int kLimit = Compute(3);", "int n = Compute(2);",
     false},
    {"a name its parameters use", "void Open(int channel, int mode = kDefaultMode);",
     "int channel = kDefaultMode;", false},
    {"its template parameter's name", "template <typename T> T Largest(T a, T b);",
     "template <typename T> void Sort(T first);", false},
    {"a field of an object the project does not declare", "struct ScriptStep { int button; };",
     "void f(SDL_Event event) { Press(event.button); }", false},
    {"a member function another header declares too", "class Descriptor { public: void Close(); };",
     "void f(Channel& c) { c.Close(); }", false, "class Channel { public: void Close(); };"},
    {"the namespace both stand in", "namespace zef { void Draw(); }", "namespace zef { void Run(); }",
     false},
    {"a member function it calls in a body of its own", "class Clock { public: int Now() { return Tick(); } };",
     "int t = Tick();", false},
};

// Runs the whole chain on one row: lex, read the names, index them, then judge.
bool Used(const UseCase& c) {
  const Names header = DeclaredNames(Lex(c.header));
  HeaderIndex index;
  index.Add(header);
  // The other header must be in the index before the question is asked: it gives devices its type
  // in one row and makes Close ambiguous in another.
  index.Add(DeclaredNames(Lex(c.other_header)));
  return index.UsedBy(MentionsOf(Lex(c.file)), header);
}

TEST(IncludeUse, AFileUsesAHeaderWhenItMentionsWhatTheHeaderDeclares) {
  for (const UseCase& c : kUseCases) EXPECT_EQ(Used(c), c.used) << c.reason;
}

TEST(IncludeUse, ASourceAlwaysKeepsItsOwnHeader) {
  // The paths are only taken apart, never opened, so the files need not exist. Directories play no
  // part in the match, as the host_open row shows, and an ending counts only at the very end of
  // the stem: "dos_test_data" keeps its "_test".
  const struct {
    const char* file;
    const char* header;
    bool own;
  } cases[] = {
      {"src/machine/dos/dos.cpp", "src/machine/dos/dos.h", true},
      {"src/machine/dos/posix/host_open.cpp", "src/machine/dos/host_open.h", true},
      {"tests/machine/dos/command_test.cpp", "src/machine/dos/command.h", true},
      {"fuzz/bmg_fuzz.cpp", "src/gfx/bmg.h", true},
      {"bench/console_bench.cpp", "src/machine/dos/console.h", true},
      {"src/machine/dos/dos.cpp", "src/machine/dos/drive_path.h", false},
      {"tools/bmg_picture.h", "src/gfx/bmg_picture.h", false},  // a header has none
      {"tests/machine/dos/dos_test_data.cpp", "src/machine/dos/dos.h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOwnHeader(c.file, c.header), c.own) << c.file << " " << c.header;
}

TEST(SourceTokens, OnlyQuotedIncludesOfThePreprocessorCount) {
  // Each decoy hides an include in a different way: angle brackets, a line comment, a block
  // comment and a raw string. The spaces around the "#" of the third line must not hide a real
  // one.
  const Lexed lexed = Lex(
      "#include \"machine/dos/dos.h\"\n"
      "#include <vector>\n"
      "  #  include \"util/cp437.h\"  // with a comment\n"
      "// #include \"commented.h\"\n"
      "/*\n#include \"in_a_comment.h\"\n*/\n"
      "const char* text = R\"(\n#include \"in_a_string.h\"\n)\";\n"
      "#define ZEF_ONE \\\n  1\n"
      "#include \"base/items.h\"\n");
  std::vector<std::string> paths;
  std::vector<int> lines;
  for (const Include& include : lexed.includes) {
    paths.push_back(include.path);
    lines.push_back(include.line);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"machine/dos/dos.h", "util/cp437.h", "base/items.h"}));
  EXPECT_EQ(lines, (std::vector<int>{1, 3, 13}));
  EXPECT_EQ(lexed.macros, (std::vector<std::string>{"ZEF_ONE"}));
}

TEST(DeclaredNames, MembersStandApartFromTheNamesAFileUsesAsTheyAre) {
  // The names begin_, end_, Refill and base_ occur only in a body or an initializer list here, so
  // they must turn up in none of the sets.
  const Names names = DeclaredNames(Lex(
      "class DosFile {\n"
      " public:\n"
      "  explicit DosFile(int fd) : fd_(fd), base_{0} {}\n"
      "  int Peek() { return begin_ < end_ ? buffer_[begin_] : Refill(); }\n"
      "  static constexpr size_t kBufferSize = 16384;\n"
      "  enum class Sink { Screen, File };\n"
      " private:\n"
      "  int fd_ = -1;\n"
      "  std::array<char, kBufferSize> buffer_;\n"
      "};\n"
      "inline constexpr size_t kMaxReadBytes = 640 * 1024;\n"
      "std::unique_ptr<DosFile> OpenFile(std::string_view name);\n"));
  EXPECT_EQ(names.free, (std::set<std::string>{"DosFile", "kMaxReadBytes", "OpenFile"}));
  // A constructor is read like any other function of the class, so DosFile stands here as well as
  // among the free names.
  EXPECT_EQ(names.methods, (std::set<std::string>{"DosFile", "Peek"}));
  // Screen and File are here because their enum is scoped, and kBufferSize because it is declared
  // inside the class, constant or not.
  EXPECT_EQ(names.fields, (std::set<std::string>{"kBufferSize", "Sink", "Screen", "File", "fd_", "buffer_"}));
  EXPECT_EQ(names.types.at("OpenFile"), (std::set<std::string>{"std", "unique_ptr", "DosFile"}));
}

}  // namespace
}  // namespace zef::floors
