/*
 * Exercises the DOS file layer against real host folders, checking each result from both sides:
 * through DOS calls and by looking at the files beneath. The DosTest fixture maps one temporary
 * folder as C: and another as D: and gives each a current directory, and the relative paths in the
 * tests start from there. Tests act through dos() and inspect the host through tm and
 * std::filesystem. Failures are compared by error code, which ErrorOf obtains by running the
 * action. The wildcard rules are tested last on bare strings, without a fixture.
 */
#include "machine/dos/dos.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/errors.h"
#include "support/error_of.h"
#include "support/test_machine.h"

namespace zef {
namespace {

using test::ErrorOf;

namespace fs = std::filesystem;

// Drive C: with \ZEF current, drive D: on a second folder with \SUB current.
class DosTest : public test::MachineTest {
 protected:
  // The files come first because ChDir only accepts a folder that exists. README.TXT and
  // Readme.txt differ only in case, so a DOS lookup of either name has two candidates on the host.
  DosTest() : other(tm.disk.string() + "-d") {
    tm.WriteFile("ZEF/zef2.ini", "ini");
    tm.WriteFile("ZEF/Desktop/note.zdi", "zdi");
    tm.WriteFile("system/unknown.bmg", "bmg");
    tm.WriteFile("README.TXT", "upper");
    tm.WriteFile("Readme.txt", "mixed");
    fs::create_directories(other / "Sub");
    std::ofstream(other / "Sub" / "foo") << "foo";
    // D: must be mapped before the ChDir below, since ChDir on an unmapped drive fails. Neither
    // ChDir switches the current drive: it is still C: when a test starts.
    dos().MapDrive('D', other);
    dos().ChDir("c:\\zef");
    dos().ChDir("d:\\sub");
  }
  // D:'s folder lies beside the machine's disk folder, not inside it, so it is removed separately
  // here.
  ~DosTest() override { fs::remove_all(other); }
  static Dos& dos() { return M().dos; }

  // Host folder behind D:. As it is outside C:'s folder, the link test also uses it as the place
  // that links must not reach.
  fs::path other;
};

TEST_F(DosTest, PathsResolveOnTheirDrive) {
  const struct {
    const char* dos_path;
    const char* host;  // "C/..." under drive C:'s folder, "D/..." under D:'s
  } cases[] = {
      {"c:\\zef\\zef2.ini", "C/ZEF/zef2.ini"},
      {"zef2.ini", "C/ZEF/zef2.ini"},
      {"ZEF2.INI", "C/ZEF/zef2.ini"},
      {"zef2.ini.", "C/ZEF/zef2.ini"},
      {"desktop\\NOTE.ZDI", "C/ZEF/Desktop/note.zdi"},
      {"desktop/note.zdi", "C/ZEF/Desktop/note.zdi"},
      {".\\DeskTop\\.\\note.zdi", "C/ZEF/Desktop/note.zdi"},
      {"..\\system\\unknown.bmg", "C/system/unknown.bmg"},
      {"\\system\\unknown.bmg", "C/system/unknown.bmg"},
      {"..\\..\\..\\system\\..\\..\\system\\unknown.bmg", "C/system/unknown.bmg"},
      {"c:readme.txt", "C/ZEF/readme.txt"},  // C:'s current directory, not its root
      {"\\readme.txt", "C/README.TXT"},        // the first of two names that differ in case
      {"New.TXT", "C/ZEF/new.txt"},            // created under the typed name, lower case
      {"/system/unknown.bmg", "C/system/unknown.bmg"},
      {"D:foo", "D/Sub/foo"},
      {"d:\\SUB\\..\\..\\sub\\FOO", "D/Sub/foo"},
      {"d:", "D/Sub"},
  };
  for (const auto& c : cases) {
    const std::string host = c.host;
    // The expected root is made canonical because HostPath returns paths with the links of the
    // host folder resolved. Below, substr(2) drops the "C/" or "D/" tag and leaves a relative
    // path, as an absolute one would replace the root when joined with it.
    const fs::path root = host[0] == 'C' ? fs::canonical(tm.disk) : fs::canonical(other);
    EXPECT_EQ(dos().HostPath(c.dos_path), root / host.substr(2)) << c.dos_path;
  }
}

// Malformed names give kBadFileName, well-formed paths through a missing folder give
// kPathNotFound, and an unmapped drive gives kDeviceUnavailable. The path field is a std::string
// with an explicit length of 9 in one row, so that the zero byte inside the name reaches HostPath
// instead of ending the string.
TEST_F(DosTest, BadPathsFailWithTheirCodes) {
  const struct {
    std::string dos_path;
    int code;
  } cases[] = {
      {"", err::kBadFileName},
      {std::string("zef2\0.ini", 9), err::kBadFileName},
      {"a*b", err::kBadFileName},
      {"what?", err::kBadFileName},
      {"a|b", err::kBadFileName},
      {"a\"b", err::kBadFileName},
      {"c:a:b", err::kBadFileName},
      {"1:x", err::kBadFileName},
      {".hidden", err::kBadFileName},
      {"tab\there", err::kBadFileName},
      {"nosuch\\x", err::kPathNotFound},
      {"/etc/passwd", err::kPathNotFound},  // a host path is only a path on the drive
      {tm.disk.string() + "/ZEF/zef2.ini", err::kPathNotFound},
      {"zef2.ini\\x", err::kPathNotFound},  // a file is no directory
      {"q:\\x", err::kDeviceUnavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { dos().HostPath(c.dos_path); }), c.code) << c.dos_path;
  }
}

// Switching the current drive changes where a bare name resolves, while "c:zef2.ini" still uses
// the directory remembered for C:. Of the two ChDir("..") calls the first goes from \SUB to the
// root and the second stays there.
TEST_F(DosTest, EachDriveKeepsItsCurrentDirectory) {
  EXPECT_EQ(dos().current_drive(), 'C');
  EXPECT_EQ(dos().CurrentDirectory('C'), "\\ZEF");
  EXPECT_EQ(dos().CurrentDirectory('d'), "\\SUB");
  dos().SetCurrentDrive('d');
  EXPECT_EQ(dos().current_drive(), 'D');
  EXPECT_EQ(dos().HostPath("foo"), fs::canonical(other) / "Sub" / "foo");
  EXPECT_EQ(dos().HostPath("c:zef2.ini"), fs::canonical(tm.disk) / "ZEF" / "zef2.ini");
  dos().ChDir("..");
  dos().ChDir("..");
  EXPECT_EQ(dos().CurrentDirectory('D'), "\\");
  EXPECT_EQ(ErrorOf([] { dos().ChDir("c:\\nosuch"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([] { dos().ChDir("c:\\zef\\zef2.ini"); }), err::kPathNotFound);
  // An unmapped drive is reported differently by the two calls: ChDir says the path is missing,
  // SetCurrentDrive that the device is unavailable.
  EXPECT_EQ(ErrorOf([] { dos().ChDir("q:\\zef"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([] { dos().SetCurrentDrive('Q'); }), err::kDeviceUnavailable);
  // The failed ChDir calls above must leave the directory of C: as it was.
  EXPECT_EQ(dos().CurrentDirectory('C'), "\\ZEF");
}

// A link is judged by where it ends, not by where it stands. The refused paths cover a linked
// file, the same name in another case, an existing file behind a linked folder, and a file yet to
// be created behind that folder.
TEST_F(DosTest, LinksThatLeaveTheDriveAreRefused) {
  const fs::path outside = other / "secret.txt";
  std::ofstream(outside) << "secret";
  fs::create_symlink(outside, tm.disk / "ZEF" / "leak.txt");
  fs::create_directory_symlink(other, tm.disk / "ZEF" / "away");
  fs::create_symlink(tm.disk / "ZEF" / "zef2.ini", tm.disk / "ZEF" / "inside.ini");

  for (const char* path : {"leak.txt", "LEAK.TXT", "away\\sub\\foo", "away\\new.txt"}) {
    EXPECT_EQ(ErrorOf([&] { dos().HostPath(path); }), err::kPathFileAccessError) << path;
  }
  // Opening for output empties an existing file, so the refusal has to come before the host file
  // is opened. The content check further down would show a truncated target.
  EXPECT_EQ(ErrorOf([] { dos().Open("leak.txt", FileMode::Output, 1); }),
            err::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([] { dos().Kill("leak.txt"); }), err::kPathFileAccessError);
  EXPECT_FALSE(dos().Exists("leak.txt"));
  // The path is relative to C:'s folder, so one step up reaches its sibling, the folder of D:.
  EXPECT_EQ(tm.ReadFile("../" + other.filename().string() + "/secret.txt"), "secret");
  std::vector<std::string> listed;
  for (const DirEntry& e : dos().Match("*.*")) listed.push_back(e.name);
  // Links that lead out are missing from the listing, while the link that ends inside the drive is
  // kept. The comparison also fixes the order of the entries.
  EXPECT_EQ(listed, (std::vector<std::string>{"Desktop", "inside.ini", "zef2.ini"}));

  dos().Open("inside.ini", FileMode::Input, 1);
  EXPECT_EQ(dos().File(1).Get(), 'i');
}

// Channel 1 is closed and free again, and channel 2 stays open for output, which the table below
// depends on.
TEST_F(DosTest, ChannelsAndTheirErrors) {
  EXPECT_EQ(dos().FreeFile(), 1);
  dos().Open("zef2.ini", FileMode::Input, 1);
  dos().Open("out.txt", FileMode::Output, 2);
  EXPECT_EQ(dos().FreeFile(), 3);
  dos().Close(1);
  EXPECT_EQ(dos().FreeFile(), 1);

  const struct {
    const char* what;
    std::function<void()> action;
    int code;
  } cases[] = {
      {"open an open channel", [] { dos().Open("zef2.ini", FileMode::Input, 2); }, err::kFileAlreadyOpen},
      {"channel 0", [] { dos().Open("zef2.ini", FileMode::Input, 0); }, err::kBadFileNameOrNumber},
      {"channel 256", [] { dos().Open("zef2.ini", FileMode::Input, 256); }, err::kBadFileNameOrNumber},
      {"closed channel", [] { dos().File(7); }, err::kBadFileNameOrNumber},
      {"eof of closed", [] { dos().Eof(7); }, err::kBadFileNameOrNumber},
      {"close 0", [] { dos().Close(0); }, err::kBadFileNameOrNumber},
      {"missing input", [] { dos().Open("nosuch.txt", FileMode::Input, 3); }, err::kFileNotFound},
      {"directory", [] { dos().Open("desktop", FileMode::Input, 3); }, err::kPathFileAccessError},
      {"read output", [] { dos().File(2).Get(); }, err::kBadFileMode},
      {"eof of output", [] { dos().Eof(2); }, err::kBadFileMode},
      {"binary read of output", [] { dos().File(2).ReadInt16(); }, err::kBadFileMode},
  };
  // The rows that fail to open channel 3 must not leave it occupied, because the next step opens a
  // file on it.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.code) << c.what;

  dos().Open("zef2.ini", FileMode::Input, 3);
  EXPECT_EQ(ErrorOf([] { dos().File(3).Write("x"); }), err::kBadFileMode);
  // Opening a missing file for input must not create it, unlike opening it in binary mode.
  EXPECT_FALSE(tm.Exists("ZEF/nosuch.txt"));
}

// The same file may be open for input on every channel at once. Closing 200 leaves a single gap,
// so FreeFile has only one possible answer.
TEST_F(DosTest, TooManyFiles) {
  for (int channel = 1; channel <= kMaxChannels; ++channel) {
    dos().Open("zef2.ini", FileMode::Input, channel);
  }
  EXPECT_EQ(ErrorOf([] { dos().FreeFile(); }), err::kTooManyFiles);
  dos().Close(200);
  EXPECT_EQ(dos().FreeFile(), 200);
}

// The text is 50002 bytes long, meant to be larger than one read buffer, so that refilling is
// tested too.
TEST_F(DosTest, SequentialReadingAcrossBuffersAndEof) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += static_cast<char>('a' + i % 26);
  text += "\xff\x80";  // bytes above 127 read as 0..255, never as -1
  tm.WriteFile("ZEF/big.txt", text);
  dos().Open("big.txt", FileMode::Input, 1);
  DosFile& file = dos().File(1);
  std::string read;
  // Eof has to become true as soon as the last byte is taken, not after a failed read. One turn
  // too many would compare the -1 from Peek with the terminating zero of text and stop the test.
  while (!dos().Eof(1)) {
    // Peek must not consume the byte, as Get fetches the same one next. The cast matters for 0xff:
    // as a signed char it would be -1, which is the end mark, instead of 255.
    ASSERT_EQ(file.Peek(), static_cast<unsigned char>(text[read.size()]));
    read += static_cast<char>(file.Get());
  }
  EXPECT_EQ(read, text);
  EXPECT_EQ(file.Get(), -1);
  EXPECT_EQ(file.Peek(), -1);
  EXPECT_TRUE(file.AtEnd());
}

// Output replaces "ini" by "new", and append then starts at position 3. Each file is closed before
// the host reads it, so that buffered text has been written out: 3 + 40000 + 3 bytes in the end.
TEST_F(DosTest, OutputAppendAndBinaryOpening) {
  dos().Open("zef2.ini", FileMode::Output, 1);
  dos().File(1).Write("new");
  dos().Close(1);
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "new");
  dos().Open("ZEF2.INI", FileMode::Append, 1);
  EXPECT_EQ(dos().File(1).Position(), 3u);
  dos().File(1).Write(std::string(40000, 'x'));  // more than one buffer
  dos().File(1).Write("end");
  dos().Close(1);
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "new" + std::string(40000, 'x') + "end");

  EXPECT_FALSE(dos().Exists("made.bin"));
  EXPECT_FALSE(dos().Exists("desktop"));
  // Exists answers false for a directory and for an empty name, although HostPath raises
  // kBadFileName for the latter.
  EXPECT_FALSE(dos().Exists(""));
  dos().Open("MADE.BIN", FileMode::Binary, 1);  // a missing file is created, as BASIC does
  dos().Close(1);
  EXPECT_TRUE(tm.Exists("ZEF/made.bin"));
  EXPECT_TRUE(dos().Exists("made.bin"));
}

// Bytes 01 02 03 04 give 0x04030201, and fe ff give 0xfffe, which is -2 in 16 bits. The position
// advances by the full width of a read even past the end: from 6, a 4-byte read of the last byte
// moves it to 10 in a file of 7.
TEST_F(DosTest, BinaryReadsAreLittleEndianAndZeroPastTheEnd) {
  tm.WriteFile("ZEF/b.bin", std::string("\x01\x02\x03\x04\xfe\xff\x7f", 7));
  dos().Open("b.bin", FileMode::Binary, 1);
  DosFile& file = dos().File(1);
  EXPECT_EQ(file.Length(), 7u);
  EXPECT_EQ(file.ReadInt32(), 0x04030201);
  EXPECT_EQ(file.ReadInt16(), -2);
  EXPECT_EQ(file.Position(), 6u);
  EXPECT_EQ(file.ReadInt32(), 0x7f);  // one byte left, three beyond the end
  EXPECT_EQ(file.Position(), 10u);
  EXPECT_EQ(file.ReadBytes(3), std::string(3, '\0'));
  // Positions count from 0, so 1 is the second byte.
  file.Seek(1);
  EXPECT_EQ(file.ReadBytes(3), "\x02\x03\x04");
  EXPECT_EQ(file.ReadByte(), 0xfe);
  file.Seek(100);
  EXPECT_EQ(file.ReadInt16(), 0);
  // A request above kMaxReadBytes is refused as out of memory, although the file holds only 7
  // bytes.
  EXPECT_EQ(ErrorOf([&] { file.ReadBytes(kMaxReadBytes + 1); }), err::kOutOfMemory);
  EXPECT_EQ(file.Length(), 7u);  // reading never grows the file
}

// Reading one byte may fetch more into a buffer, but the write must land at position 1, right
// after the byte handed out. "XY" replaces "bc", so the next read gives 'd'. "ZZ" at 7 overwrites
// 'h' and adds one byte, making the length 9.
TEST_F(DosTest, BinaryWritesAndReadsShareOnePosition) {
  tm.WriteFile("ZEF/b.bin", "abcdefgh");
  dos().Open("b.bin", FileMode::Binary, 1);
  DosFile& file = dos().File(1);
  EXPECT_EQ(file.Get(), 'a');
  file.Write("XY");  // at position 1, after the byte read
  EXPECT_EQ(file.Position(), 3u);
  EXPECT_EQ(file.Get(), 'd');
  file.Seek(7);
  file.Write("ZZ");
  EXPECT_EQ(file.Length(), 9u);
  file.Seek(0);
  EXPECT_EQ(file.ReadBytes(9), "aXYdefgZZ");
  dos().Close(1);
  EXPECT_EQ(tm.ReadFile("ZEF/b.bin"), "aXYdefgZZ");
}

// Kill ignores case, does not descend into subfolders and skips directories whose names match.
// Once only dir.txt, a directory, matches "*.txt", the result is the same as for no match at all.
TEST_F(DosTest, KillMatchesWildcardsAndSparesDirectories) {
  for (const char* name : {"ZEF/a.txt", "ZEF/B.TXT", "ZEF/c.doc", "ZEF/keep/in.txt"}) {
    tm.WriteFile(name, "x");
  }
  fs::create_directory(tm.disk / "ZEF" / "dir.txt");
  dos().Kill("*.TXT");
  EXPECT_FALSE(tm.Exists("ZEF/a.txt"));
  EXPECT_FALSE(tm.Exists("ZEF/B.TXT"));
  EXPECT_TRUE(tm.Exists("ZEF/c.doc"));
  EXPECT_TRUE(tm.Exists("ZEF/dir.txt"));
  EXPECT_TRUE(tm.Exists("ZEF/keep/in.txt"));
  EXPECT_EQ(ErrorOf([] { dos().Kill("*.txt"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([] { dos().Kill("keep"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([] { dos().Kill(""); }), err::kBadFileName);
  dos().Open("c.doc", FileMode::Input, 1);
  // A file open on a channel cannot be deleted, even through a wildcard.
  EXPECT_EQ(ErrorOf([] { dos().Kill("c.*"); }), err::kFileAlreadyOpen);
  EXPECT_TRUE(tm.Exists("ZEF/c.doc"));
  // Wildcards work in the last component behind a plain folder: "?N" matches "in" in any case.
  dos().Kill("keep\\?N.*");
  EXPECT_FALSE(tm.Exists("ZEF/keep/in.txt"));
}

TEST_F(DosTest, RenameReplacesTheTargetInOneStep) {
  tm.WriteFile("ZEF/zef2.tmp", "fresh");
  // The inode number identifies a host file independently of its name: a rename keeps it, whereas
  // a copy made beside the original gets another one.
  const auto inode = [this](const char* name) {
    struct stat info {};
    stat((tm.disk / "ZEF" / name).c_str(), &info);
    return info.st_ino;
  };
  // Taken before the rename, because afterwards the old name no longer exists.
  const auto moved = inode("zef2.tmp");
  // The target name matches the existing zef2.ini regardless of case, so that file is replaced and
  // no second spelling appears. A new target name, as in the next rename, is stored in lower case.
  dos().Rename("zef2.tmp", "ZEF2.INI");
  EXPECT_EQ(tm.ReadFile("ZEF/zef2.ini"), "fresh");
  EXPECT_EQ(inode("zef2.ini"), moved);  // the same file put in place, not a copy
  EXPECT_FALSE(tm.Exists("ZEF/zef2.tmp"));
  dos().Rename("zef2.ini", "Other.Ini");
  EXPECT_EQ(tm.ReadFile("ZEF/other.ini"), "fresh");

  EXPECT_EQ(ErrorOf([] { dos().Rename("nosuch", "x"); }), err::kFileNotFound);
  // A rename cannot move a file to another drive.
  EXPECT_EQ(ErrorOf([] { dos().Rename("other.ini", "d:x"); }), 74);
  EXPECT_EQ(ErrorOf([] { dos().Rename("other.ini", "desktop"); }), err::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([] { dos().Rename("other.ini", "nosuch\\x"); }), err::kPathNotFound);
  // None of the refused renames may cost the source file.
  EXPECT_TRUE(tm.Exists("ZEF/other.ini"));
}

// New folders are stored in lower case, and "NEW" then collides with "new". RmDir on a file
// reports a missing path, while folders that may not be removed give an access error.
TEST_F(DosTest, DirectoriesAreMadeAndRemoved) {
  dos().MkDir("New");
  EXPECT_TRUE(fs::is_directory(tm.disk / "ZEF" / "new"));
  EXPECT_EQ(ErrorOf([] { dos().MkDir("NEW"); }), err::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([] { dos().MkDir("nosuch\\x"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([] { dos().RmDir("desktop"); }), err::kPathFileAccessError);  // not empty
  EXPECT_EQ(ErrorOf([] { dos().RmDir("\\zef"); }), err::kPathFileAccessError);    // current
  EXPECT_EQ(ErrorOf([] { dos().RmDir("\\"); }), err::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([] { dos().RmDir("zef2.ini"); }), err::kPathNotFound);
  dos().RmDir("new");
  EXPECT_FALSE(fs::exists(tm.disk / "ZEF" / "new"));
}

// Setting a variable to an empty string removes it. Environ returns an empty string for a missing
// variable as well, so the count in environment() is what shows the removal.
TEST_F(DosTest, EnvironmentNamesAreUpperCase) {
  EXPECT_EQ(dos().Environ("comspec"), "C:\\COMMAND.COM");
  dos().SetEnviron("blaster", "A220 I5 D1");
  EXPECT_EQ(dos().Environ("BLASTER"), "A220 I5 D1");
  EXPECT_EQ(dos().environment().count("BLASTER"), 1u);
  dos().SetEnviron("Blaster", "");
  EXPECT_EQ(dos().Environ("blaster"), "");
  EXPECT_EQ(dos().environment().count("BLASTER"), 0u);
  dos().SetEnviron("COMSPEC", "");
  // Shell depends on COMSPEC and fails when it is gone.
  EXPECT_EQ(ErrorOf([] { dos().Shell("dir"); }), err::kFileNotFound);
}

TEST(WildcardMatch, FollowsTheRulesOfDos) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.zdi", "note.zdi", true},
      {"*.ZDI", "Note.Zdi", true},
      {"*.zdi", "note.zd", false},
      {"*.zdi", "notezdi", false},
      {"*", "readme", true},
      {"*", "note.zdi", false},  // no dot: only names without an extension
      {"*.", "readme", true},
      {"*.*", "readme", true},
      {"*.*", "note.zdi", true},
      {"n*.z*", "note.zdi", true},
      {"a*b.txt", "axyz.txt", true},  // what follows a star in its part is never looked at
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"abc?", "abc", true},  // a question mark also matches the end of its part
      {"???", "ab", true},
      {"??", "abc", false},
      {"note.zdi", "NOTE.ZDI", true},
      {"note", "note.zdi", false},
      {"longname1.txt", "longname.txt", true},     // the pattern cut to 8.3 for an 8.3 name
      {"*.html", "page.htm", true},
      {"*.html", "page.html", true},               // a long name matched in full
      {"*.htm", "page.html", false},
      {"verylong*.*", "verylongname.text", true},
      {"*.gz", "archive.tar.gz", true},            // the extension follows the last dot
      {"*.tar", "archive.tar.gz", false},
      {"verylongname.text", "verylongname.text", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace zef
