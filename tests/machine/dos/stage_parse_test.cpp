// How the command interpreter reads one stage of a command line: the command word and where it
// ends, what follows it, and the redirections taken out of it.
#include "machine/dos/stage_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zef {
namespace {

using Kind = ParsedStage::Kind;

struct Case {
  const char* line;
  Kind kind = Kind::Empty;
  const char* word = "";
  const char* tail = "";
  std::vector<std::string> arguments = {};
  const char* input = "";
  const char* output = "";
  bool append = false;
  bool missing_name = false;
};

const Case kCases[] = {
    // Nothing to run.
    {.line = ""},
    {.line = " @ ,;"},
    {.line = "> out.txt", .output = "out.txt"},
    // An internal command is found in any case, and its word ends before "/", "\" or ".".
    {.line = "dir", .kind = Kind::Internal, .word = "DIR"},
    {.line = "Dir/b/w", .kind = Kind::Internal, .word = "DIR", .tail = "/b/w", .arguments = {"/b/w"}},
    {.line = "cd\\", .kind = Kind::Internal, .word = "CD", .tail = "\\", .arguments = {"\\"}},
    {.line = "cd..", .kind = Kind::Internal, .word = "CD", .tail = "..", .arguments = {".."}},
    {.line = "dir.exe", .kind = Kind::Internal, .word = "DIR", .tail = ".exe", .arguments = {".exe"}},
    {.line = "@echo off", .kind = Kind::Internal, .word = "ECHO", .tail = " off", .arguments = {"off"}},
    {.line = "\tdir\t/w", .kind = Kind::Internal, .word = "DIR", .tail = "\t/w", .arguments = {"/w"}},
    // The tail keeps what was typed; the arguments are its words between delimiters.
    {.line = "set blaster=A220 D1", .kind = Kind::Internal, .word = "SET", .tail = " blaster=A220 D1",
     .arguments = {"blaster", "A220", "D1"}},
    {.line = "copy a.txt,b.txt;c.txt", .kind = Kind::Internal, .word = "COPY", .tail = " a.txt,b.txt;c.txt",
     .arguments = {"a.txt", "b.txt", "c.txt"}},
    // Redirections come out wherever they stand; a name ends where the next word could start.
    {.line = "echo hi>x.txt", .kind = Kind::Internal, .word = "ECHO", .tail = " hi", .arguments = {"hi"},
     .output = "x.txt"},
    {.line = "echo hi >x.txt", .kind = Kind::Internal, .word = "ECHO", .tail = " hi ", .arguments = {"hi"},
     .output = "x.txt"},
    {.line = "echo hi >> log.txt", .kind = Kind::Internal, .word = "ECHO", .tail = " hi ", .arguments = {"hi"},
     .output = "log.txt", .append = true},
    {.line = "echo >nul hi", .kind = Kind::Internal, .word = "ECHO", .tail = "  hi", .arguments = {"hi"},
     .output = "nul"},
    {.line = "echo a<b>c", .kind = Kind::Internal, .word = "ECHO", .tail = " a", .arguments = {"a"}, .input = "b",
     .output = "c"},
    {.line = "type a.txt >> b.txt > c.txt", .kind = Kind::Internal, .word = "TYPE", .tail = " a.txt  ",
     .arguments = {"a.txt"}, .output = "c.txt"},
    {.line = "sort < in.txt > out.txt", .kind = Kind::Program, .word = "sort", .tail = "  ", .input = "in.txt",
     .output = "out.txt"},
    // A redirection without a name.
    {.line = "type a.txt >", .kind = Kind::Internal, .word = "TYPE", .tail = " a.txt ", .arguments = {"a.txt"},
     .missing_name = true},
    {.line = "sort <", .kind = Kind::Program, .word = "sort", .tail = " ", .missing_name = true},
    {.line = "echo x >> <in.txt", .kind = Kind::Internal, .word = "ECHO", .tail = " x ", .arguments = {"x"},
     .input = "in.txt", .append = true, .missing_name = true},
    // A drive letter and a colon change the drive.
    {.line = "a:", .kind = Kind::DriveChange, .word = "A:"},
    {.line = "D: later", .kind = Kind::DriveChange, .word = "D:", .tail = " later", .arguments = {"later"}},
    // Anything else is a program, named as typed up to a "/".
    {.line = "ab:", .kind = Kind::Program, .word = "ab:"},
    {.line = "1:", .kind = Kind::Program, .word = "1:"},
    {.line = "Game.EXE -x", .kind = Kind::Program, .word = "Game.EXE", .tail = " -x", .arguments = {"-x"}},
    {.line = "prog/x y", .kind = Kind::Program, .word = "prog", .tail = "/x y", .arguments = {"/x", "y"}},
    {.line = "dirx /w", .kind = Kind::Program, .word = "dirx", .tail = " /w", .arguments = {"/w"}},
    {.line = "tools\\dir.exe", .kind = Kind::Program, .word = "tools\\dir.exe"},
    {.line = "/x", .kind = Kind::Program, .word = "", .tail = "/x", .arguments = {"/x"}},
};

TEST(ParseStage, ReadsTheWordTheTailAndTheRedirections) {
  for (const Case& c : kCases) {
    const ParsedStage parsed = ParseStage(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << '"' << c.line << '"';
    EXPECT_EQ(parsed.word, c.word) << '"' << c.line << '"';
    EXPECT_EQ(parsed.tail, c.tail) << '"' << c.line << '"';
    EXPECT_EQ(parsed.arguments, c.arguments) << '"' << c.line << '"';
    EXPECT_EQ(parsed.input, c.input) << '"' << c.line << '"';
    EXPECT_EQ(parsed.output, c.output) << '"' << c.line << '"';
    EXPECT_EQ(parsed.append, c.append) << '"' << c.line << '"';
    EXPECT_EQ(parsed.missing_name, c.missing_name) << '"' << c.line << '"';
  }
}

}  // namespace
}  // namespace zef
