// zef-zdi: ZDI files checked as the shell reads them, given the line ends it wants, and rendered on
// the desktop without a click.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "base/items.h"
#include "base/settings.h"
#include "base/shell_state.h"
#include "features/desktop/desktop.h"
#include "features/zdi/run_zdi.h"
#include "hosts/capture/png.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "tools/tool_machine.h"
#include "tools/tool_main.h"
#include "tools/zdi_check.h"
#include "util/ascii_case.h"

namespace fs = std::filesystem;

namespace zef::tools {
namespace {

// Checks, mends or renders ZDI files on a DOS machine set up as the shell would find it. Main
// sends check and fix to Check and render to Render; both call SetUpDisk, which maps the drives,
// reads the settings and finds a DOS name for the file. Check gives each file a fresh machine
// through CheckOne, and for fix it first puts mended bytes in place with ReplaceFile. Render draws
// the desktop and then runs the script item by item on the same screen, which it saves even when
// the script stops early.
constexpr int kFindings = 1;
constexpr int kZdiChannel = 2;  // the one the shell opens a script on

constexpr const char* kUsage =
    "Usage: zef-zdi check [--drive L=DIR]... FILE...\n"
    "       zef-zdi fix [--drive L=DIR]... FILE...\n"
    "       zef-zdi render FILE -o OUT.png [--drive L=DIR]...\n"
    "Checks ZDI files as the shell reads them, mends their line ends, or shows one opened on the\n"
    "desktop.\n"
    "\n"
    "check   reads each FILE as the desktop's icon reader and the script reader do, and tells,\n"
    "        one finding a line as FILE:LINE: what, everything that would go wrong or surprise:\n"
    "        a missing [END], an [ENDICON] not in upper case, an icon block with fewer or more\n"
    "        values than its width times its height, lines ending in LF alone, a title or text\n"
    "        whose unquoted comma shifts the fields, a field that is not a number, a window\n"
    "        number outside 0..300 or not drawn before it is used, a style or kind that draws\n"
    "        nothing, a picture or sound that is not on the drive (or cannot be read), a label\n"
    "        too long for the screen. A file with nothing to tell is reported as FILE: ok.\n"
    "fix     writes each FILE whose lines end with LF alone back with CR LF line ends, the\n"
    "        shell's (in place, the file whole or as it was), then checks it as check does.\n"
    "render  draws the desktop of the disk, then FILE's window as the shell opens it (without\n"
    "        waiting for the closing click), and writes the screen to OUT.png. When the script\n"
    "        stops on an error, the screen drawn so far is written all the same.\n"
    "\n"
    "  --drive L=DIR   map DOS drive L to the folder DIR; repeatable. C: is the disk, which\n"
    "                  holds zefdir.ini; without it, the nearest folder above FILE that holds\n"
    "                  zefdir.ini is C:. File names in a script are looked up from the shell\n"
    "                  directory that zefdir.ini names. FILE itself may lie anywhere.\n"
    "  -o, --output OUT.png   where render writes the screen\n"
    "  --help          show this help and end\n"
    "  --version       show the version and end\n"
    "\n"
    "Exit status: 0 nothing is wrong (check, fix) or the window was drawn (render); 1 check or\n"
    "fix told of something, fix could not write a FILE back, or render could not draw the\n"
    "desktop or stopped on an error in FILE; 2 a bad option, or a FILE or disk that cannot be\n"
    "found.\n";

struct Options {
  std::string command;
  std::vector<fs::path> files;
  std::optional<fs::path> out;
  // In command-line order, which is also the order of mapping, so a later entry for the same
  // letter takes effect last.
  std::vector<std::pair<char, fs::path>> drives;
  bool help = false, version = false;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the value from either form of an option: the text after the first '=' of a long
    // option, or else the next argument, which it consumes by moving `i`. So both "--drive C=/d"
    // and "--drive=C=/d" give "C=/d".
    const auto value = [&]() -> std::string_view {
      const size_t eq = arg.find('=');
      if (arg.starts_with("--") && eq != std::string_view::npos) return arg.substr(eq + 1);
      if (i + 1 >= argc) throw BadUse(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "-o" || arg == "--output" || arg.starts_with("--output=")) {
      o.out = fs::path(value());
    } else if (arg == "--drive" || arg.starts_with("--drive=")) {
      const std::string_view v = value();
      // The shortest value accepted is of the form "C=x". Anything shorter gives letter 0, which
      // fails the range test below before v[1] is looked at.
      const char letter = v.size() > 2 ? static_cast<char>(ToUpperAscii(v.substr(0, 1))[0]) : 0;
      if (letter < 'A' || letter > 'Z' || v[1] != '=') throw BadUse("--drive needs L=DIR, not '" + std::string(v) + "'");
      const fs::path folder(v.substr(2));
      if (!fs::is_directory(folder)) throw BadUse("--drive " + std::string(1, letter) + ": no folder " + folder.string());
      // Made absolute so that the mapping does not depend on the host's current directory later
      // on.
      o.drives.emplace_back(letter, fs::absolute(folder));
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw BadUse("unknown option '" + std::string(arg) + "'");
    } else if (o.command.empty()) {
      // The first argument that is not an option is the command and the rest are files, so options
      // may stand anywhere among them.
      o.command = arg;
    } else {
      o.files.emplace_back(arg);
    }
  }
  // Help and version skip the checks below, so the command and the files may be missing here.
  if (o.help || o.version) return o;
  if (o.command != "check" && o.command != "fix" && o.command != "render")
    throw BadUse(o.command.empty() ? "no command given" : "unknown command '" + o.command + "'");
  if (o.files.empty()) throw BadUse(o.command + " needs a ZDI file");
  if (o.command == "render" && o.files.size() > 1) throw BadUse("render takes one ZDI file");
  if (o.command == "render" && !o.out) throw BadUse("render needs -o OUT.png");
  if (o.command == "check" && o.out) throw BadUse("check writes no file");
  if (o.command == "fix" && o.out) throw BadUse("fix writes each FILE back in its place, and no other file");
  return o;
}

void Note(const std::string& text) { std::fprintf(stderr, "zef-zdi: note: %s\n", text.c_str()); }

// The disk the file is read on, set up as the shell starts: drives mapped, the settings read and
// the shell directory current.
struct Disk {
  // Empty when no --drive names C and no disk root is found above the file. Check goes on without
  // it; Render refuses.
  std::optional<fs::path> root;  // the folder of C:
  std::string zdi;               // the file's DOS name
  bool shell_directory = false;  // known, and current
  // Kept rather than thrown, because check can still examine the text of a file on a disk whose
  // settings are unreadable, while render has to stop.
  std::optional<int> settings_error;
};

// C:\A\B.ZDI when the file lies on the disk, else nothing.
std::string NameOnDisk(Dos& dos, const fs::path& root, const fs::path& file) {
  std::error_code ec;
  const fs::path relative = fs::relative(fs::weakly_canonical(file, ec), fs::weakly_canonical(root, ec), ec);
  // A relative path that begins with ".." leads out of the root, so the file is not on this disk.
  if (ec || relative.empty() || *relative.begin() == "..") return "";
  std::string name = "C:";
  for (const fs::path& part : relative) name.append("\\").append(part.string());
  try {
    // The name is looked up again through DOS and must lead back to the very same host file; a
    // host name that DOS cannot express, or that finds another file, is rejected here.
    const auto found = dos.FindExisting(name);
    if (found && fs::equivalent(*found, file, ec)) return name;
  } catch (const DosError&) {
  }
  return "";
}

// The order matters: the drives are mapped before C: is made current, and C: must be current and
// mapped before the settings are read from it. The shell directory they give is needed by the
// callers.
Disk SetUpDisk(ToolMachine& tm, const Options& o, const fs::path& file) {
  Disk disk;
  Dos& dos = tm.machine.dos;
  for (const auto& [letter, folder] : o.drives) {
    dos.MapDrive(letter, folder);
    if (letter == 'C') disk.root = folder;
  }
  // A C: given with --drive wins; the search above the file is only made without one.
  if (!disk.root) {
    disk.root = FindDiskRoot(file);
    if (disk.root) dos.MapDrive('C', *disk.root);
  }
  if (disk.root) {
    dos.SetCurrentDrive('C');
    try {
      ReadSettings();
    } catch (const DosError& e) {
      disk.settings_error = e.code;
    }
    // An empty directory after reading the settings counts as unknown, whether or not an error was
    // recorded.
    disk.shell_directory = !tm.shell.settings.shell_directory.empty();
    disk.zdi = NameOnDisk(dos, *disk.root, file);
  }
  // Reached when there is no disk or the file lies outside it, so that the readers still get a DOS
  // name to open.
  if (disk.zdi.empty()) disk.zdi = tm.MapFile(file, 'D');
  return disk;
}

// Tells what check finds in the file's bytes; 0 when nothing, else kFindings.
int CheckOne(const Options& o, const fs::path& file, std::string_view bytes) {
  const std::string shown = file.string();
  // A new machine for each file, so that nothing one file leaves behind in it can affect the
  // findings of the next.
  ToolMachine tm;
  const Disk disk = SetUpDisk(tm, o, file);
  if (!disk.root) {
    Note(shown + ": no zefdir.ini in its folder or above it, so its pictures and sounds are not looked for; "
                 "give the disk with --drive C=DIR");
  } else if (!disk.shell_directory) {
    Note(shown + ": the shell directory cannot be found from c:\\zefdir.ini (" +
         ErrorWithText(disk.settings_error.value_or(0)) + "), so its pictures and sounds are not looked for");
  }
  // The last argument is false without a known shell directory, since names in the script could
  // not be looked up from anywhere meaningful; the checks of the text itself still run.
  const std::vector<Finding> findings = CheckZdi(disk.zdi, bytes, disk.shell_directory);
  for (const Finding& f : findings) {
    if (f.line > 0) {
      std::printf("%s:%d: %s\n", shown.c_str(), f.line, f.text.c_str());
    } else {
      std::printf("%s: %s\n", shown.c_str(), f.text.c_str());
    }
  }
  if (findings.empty()) std::printf("%s: ok\n", shown.c_str());
  return findings.empty() ? 0 : kFindings;
}

// The bytes with a carriage return before each line feed that has none; `mended` counts them.
std::string WithCrLf(std::string_view bytes, int& mended) {
  std::string out;
  // Room for one added carriage return in 16 bytes; a file with shorter lines only makes the
  // string grow.
  out.reserve(bytes.size() + bytes.size() / 16);
  mended = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Pairs that are already complete stay as they are: "a\nb\r\n" becomes "a\r\nb\r\n" and counts
    // 1. A line feed at the very start has no byte before it, hence the test for 0.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
      out.push_back('\r');
      ++mended;
    }
    out.push_back(bytes[i]);
  }
  return out;
}

std::runtime_error SystemError(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

// Puts `bytes` in the place of the file at the end of `path`'s links, with its permissions: written
// whole under a hidden name beside it and flushed to the disk, then renamed over it, so that a
// failure at any step leaves the file as it was. A file without its owner's write bit is
// read-only, as it is to the shell, whoever runs this.
void ReplaceFile(const fs::path& path, std::string_view bytes) {
  // Links are resolved first, so the rename replaces the file they lead to and the links
  // themselves remain.
  const fs::path file = fs::canonical(path);
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) throw SystemError("cannot read it", errno);
  // Both tests are needed: access() lets root through whatever the mode says, and the owner's bit
  // alone does not tell whether this user may write.
  if ((st.st_mode & S_IWUSR) == 0 || access(file.c_str(), W_OK) != 0)
    throw std::runtime_error("it is read-only; nothing was changed");
  std::string hidden = ".";
  hidden.append(file.filename().string()).append(".fix-XXXXXX");
  std::string aside = (file.parent_path() / hidden).string();
  // mkstemp replaces the X's in the string itself, so afterwards `aside` holds the real name for
  // the rename or the unlink.
  const int fd = mkstemp(aside.data());
  if (fd < 0) throw SystemError("cannot write beside it", errno);
  // mkstemp creates the file for its owner alone, so the old permissions have to be copied. From
  // here on the first failure is kept in `error` and the later steps are skipped, apart from the
  // close.
  int error = fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
  // Root mends a file as its owner's; anyone else's write makes it theirs, as an editor's does.
  if (geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) error = errno;
  // write() may take only part of the bytes, so the loop goes on from `done`; an interrupted call
  // is simply repeated.
  for (size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  // Flushed before the rename, so that the old name is not given to contents that have not reached
  // the disk.
  if (error == 0 && fsync(fd) != 0) error = errno;
  // The descriptor is closed whatever happened before, but an earlier error is the one reported.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(aside.c_str(), file.c_str()) != 0) error = errno;
  if (error == 0) return;
  // Only a failure gets here; after a successful rename the hidden name no longer exists.
  unlink(aside.c_str());
  throw SystemError("cannot write it back; nothing was changed", error);
}

// Goes through all the files even when one is missing. The status is that of the worst case: a
// missing file gives kBadUse whatever came before it, and later findings do not lower it.
int Check(const Options& o) {
  int status = 0;
  for (const fs::path& file : o.files) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      std::fprintf(stderr, "zef-zdi: %s: no such file\n", file.string().c_str());
      status = kBadUse;
      continue;
    }
    std::string bytes = ReadHostFile(file);
    int told = 0;
    if (o.command == "fix") {
      int mended = 0;
      std::string fixed = WithCrLf(bytes, mended);
      try {
        // A file without lone line feeds is not rewritten at all.
        if (mended > 0) {
          ReplaceFile(file, fixed);
          std::printf("%s: %d line ends made CR LF\n", file.string().c_str(), mended);
        }
        // Comes after ReplaceFile, so when that throws `bytes` still matches the unchanged file,
        // and the check below reads the same contents from both.
        bytes = std::move(fixed);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "zef-zdi: %s: %s\n", file.string().c_str(), e.what());
        told = kFindings;
      }
    }
    // A failed write keeps the status at kFindings even if the check itself finds nothing.
    told = std::max(told, CheckOne(o, file, bytes));
    if (status == 0) status = told;
  }
  return status;
}

int Render(const Options& o) {
  const fs::path& file = o.files.front();
  const std::string shown = file.string();
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw BadUse(shown + ": no such file");
  ToolMachine tm;
  Dos& dos = tm.machine.dos;
  Disk disk = SetUpDisk(tm, o, file);
  if (!disk.root) throw BadUse(shown + ": no zefdir.ini in its folder or above it; give the disk with --drive C=DIR");
  if (disk.settings_error) {
    std::fprintf(stderr, "zef-zdi: %s: the disk's settings cannot be read: %s\n", shown.c_str(),
                 ErrorWithText(*disk.settings_error).c_str());
    return kFindings;
  }
  // The shell writes its listings into the shell directory: a disk it cannot write to is drawn
  // from a copy.
  std::optional<ScratchFolder> copy;
  const auto shell_folder = dos.FindExisting(tm.shell.settings.shell_directory);
  if (shell_folder && access(shell_folder->c_str(), W_OK) != 0) {
    copy.emplace("zef-disk-");
    fs::copy(*disk.root, copy->path() / "c", fs::copy_options::recursive);
    // disk.zdi stays valid: a C: name is relative to the root and finds the same file in the copy,
    // and a file mapped on its own is not on C: at all. The current directory is set again for the
    // new mapping.
    dos.MapDrive('C', copy->path() / "c");
    dos.ChDir(tm.shell.settings.shell_directory);
  }

  ScreenDevice& screen = tm.machine.screen;
  try {
    DrawDesktop();
  } catch (const DosError& e) {
    // Nothing is written to OUT in this case, unlike an error in the script further down.
    std::fprintf(stderr, "zef-zdi: %s: the desktop cannot be drawn: %s\n", shown.c_str(),
                 ErrorWithText(e.code).c_str());
    return kFindings;
  }

  // As the Run dialog opens it, up to the click that would close it.
  int status = 0;
  // Used only to turn positions into line numbers; the script itself is read through the channel.
  const std::string bytes = ReadHostFile(file);
  const LineIndex lines(bytes);
  screen.CopyPage(0, 1);
  try {
    const Channel script(disk.zdi, FileMode::Input, kZdiChannel);
    std::string item;
    // Tested after the item has been run, so [END] in any case is handed to RunZdi too before the
    // loop ends. A script without it runs on until reading fails with a DosError.
    while (ToLowerAscii(item) != "[end]") {
      // Noted before the item is read, because RunZdi gets the channel as well and may move it
      // further. Skipping the spaces makes the reported line that of the command itself.
      uint64_t start = script.file().Position();
      while (start < bytes.size() && bytes[start] == ' ') ++start;
      try {
        item = ReadItem(script);
        RunZdi(item, script);
      } catch (const DosError& e) {
        std::fprintf(stderr, "zef-zdi: %s:%d: the shell stops at this command with %s\n", shown.c_str(),
                     lines.LineOf(start), ErrorWithText(e.code).c_str());
        // Thrown again to leave the loop; the outer handler only sets the status, so the message
        // appears once.
        throw;
      }
    }
  } catch (const DosError&) {
    status = kFindings;
  }
  // Outside the try, so the screen is saved after an error as well, with whatever the script had
  // drawn by then.
  WritePng(*o.out, screen);
  return status;
}

int Main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  if (Answered("zef-zdi", kUsage, o.help, o.version)) return 0;
  // ParseOptions has let only three commands through, so anything but render is check or fix,
  // which Check tells apart itself.
  return o.command == "render" ? Render(o) : Check(o);
}

}  // namespace
}  // namespace zef::tools

int main(int argc, char** argv) {
  return zef::tools::RunTool("zef-zdi", zef::tools::kBadUse, [&] { return zef::tools::Main(argc, argv); });
}
