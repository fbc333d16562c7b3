// zef-zdi: ZDI files checked as the shell reads them, and rendered on the desktop without a click.
#include <unistd.h>

#include <cstdio>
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

constexpr int kFindings = 1;
constexpr int kZdiChannel = 2;  // the one the shell opens a script on

constexpr const char* kUsage =
    "Usage: zef-zdi check [--drive L=DIR]... FILE...\n"
    "       zef-zdi render FILE -o OUT.png [--drive L=DIR]...\n"
    "Checks ZDI files as the shell reads them, or shows one opened on the desktop.\n"
    "\n"
    "check   reads each FILE as the desktop's icon reader and the script reader do, and tells,\n"
    "        one finding a line as FILE:LINE: what, everything that would go wrong or surprise:\n"
    "        a missing [END], an [ENDICON] not in upper case, an icon block with fewer or more\n"
    "        values than its width times its height, lines ending in LF alone, a title or text\n"
    "        whose unquoted comma shifts the fields, a field that is not a number, a window\n"
    "        number outside 0..300 or not drawn before it is used, a style or kind that draws\n"
    "        nothing, a picture or sound that is not on the drive (or cannot be read), a label\n"
    "        too long for the screen. A file with nothing to tell is reported as FILE: ok.\n"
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
    "Exit status: 0 nothing is wrong (check) or the window was drawn (render); 1 check told of\n"
    "something, or render could not draw the desktop or stopped on an error in FILE; 2 a bad\n"
    "option, or a FILE or disk that cannot be found.\n";

struct Options {
  std::string command;
  std::vector<fs::path> files;
  std::optional<fs::path> out;
  std::vector<std::pair<char, fs::path>> drives;
  bool help = false, version = false;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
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
      const char letter = v.size() > 2 ? static_cast<char>(ToUpperAscii(v.substr(0, 1))[0]) : 0;
      if (letter < 'A' || letter > 'Z' || v[1] != '=') throw BadUse("--drive needs L=DIR, not '" + std::string(v) + "'");
      const fs::path folder(v.substr(2));
      if (!fs::is_directory(folder)) throw BadUse("--drive " + std::string(1, letter) + ": no folder " + folder.string());
      o.drives.emplace_back(letter, fs::absolute(folder));
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw BadUse("unknown option '" + std::string(arg) + "'");
    } else if (o.command.empty()) {
      o.command = arg;
    } else {
      o.files.emplace_back(arg);
    }
  }
  if (o.help || o.version) return o;
  if (o.command != "check" && o.command != "render")
    throw BadUse(o.command.empty() ? "no command given" : "unknown command '" + o.command + "'");
  if (o.files.empty()) throw BadUse(o.command + " needs a ZDI file");
  if (o.command == "render" && o.files.size() > 1) throw BadUse("render takes one ZDI file");
  if (o.command == "render" && !o.out) throw BadUse("render needs -o OUT.png");
  if (o.command == "check" && o.out) throw BadUse("check writes no file");
  return o;
}

void Note(const std::string& text) { std::fprintf(stderr, "zef-zdi: note: %s\n", text.c_str()); }

// The disk the file is read on, set up as the shell starts: drives mapped, the settings read and
// the shell directory current.
struct Disk {
  std::optional<fs::path> root;  // the folder of C:
  std::string zdi;               // the file's DOS name
  bool shell_directory = false;  // known, and current
  std::optional<int> settings_error;
};

// C:\A\B.ZDI when the file lies on the disk, else nothing.
std::string NameOnDisk(Dos& dos, const fs::path& root, const fs::path& file) {
  std::error_code ec;
  const fs::path relative = fs::relative(fs::weakly_canonical(file, ec), fs::weakly_canonical(root, ec), ec);
  if (ec || relative.empty() || *relative.begin() == "..") return "";
  std::string name = "C:";
  for (const fs::path& part : relative) name.append("\\").append(part.string());
  try {
    const auto found = dos.FindExisting(name);
    if (found && fs::equivalent(*found, file, ec)) return name;
  } catch (const DosError&) {
  }
  return "";
}

Disk SetUpDisk(ToolMachine& tm, const Options& o, const fs::path& file) {
  Disk disk;
  Dos& dos = tm.machine.dos;
  for (const auto& [letter, folder] : o.drives) {
    dos.MapDrive(letter, folder);
    if (letter == 'C') disk.root = folder;
  }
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
    disk.shell_directory = !tm.shell.settings.shell_directory.empty();
    disk.zdi = NameOnDisk(dos, *disk.root, file);
  }
  if (disk.zdi.empty()) disk.zdi = tm.MapFile(file, 'D');
  return disk;
}

int Check(const Options& o) {
  int status = 0;
  for (const fs::path& file : o.files) {
    const std::string shown = file.string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      std::fprintf(stderr, "zef-zdi: %s: no such file\n", shown.c_str());
      status = kBadUse;
      continue;
    }
    const std::string bytes = ReadHostFile(file);
    ToolMachine tm;
    const Disk disk = SetUpDisk(tm, o, file);
    if (!disk.root) {
      Note(shown + ": no zefdir.ini in its folder or above it, so its pictures and sounds are not looked for; "
                   "give the disk with --drive C=DIR");
    } else if (!disk.shell_directory) {
      Note(shown + ": the shell directory cannot be found from c:\\zefdir.ini (" +
           ErrorWithText(disk.settings_error.value_or(0)) + "), so its pictures and sounds are not looked for");
    }
    const std::vector<Finding> findings = CheckZdi(disk.zdi, bytes, disk.shell_directory);
    for (const Finding& f : findings) {
      if (f.line > 0) {
        std::printf("%s:%d: %s\n", shown.c_str(), f.line, f.text.c_str());
      } else {
        std::printf("%s: %s\n", shown.c_str(), f.text.c_str());
      }
    }
    if (findings.empty()) std::printf("%s: ok\n", shown.c_str());
    if (!findings.empty() && status == 0) status = kFindings;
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
    dos.MapDrive('C', copy->path() / "c");
    dos.ChDir(tm.shell.settings.shell_directory);
  }

  ScreenDevice& screen = tm.machine.screen;
  try {
    DrawDesktop();
  } catch (const DosError& e) {
    std::fprintf(stderr, "zef-zdi: %s: the desktop cannot be drawn: %s\n", shown.c_str(),
                 ErrorWithText(e.code).c_str());
    return kFindings;
  }

  // As the Run dialog opens it, up to the click that would close it.
  int status = 0;
  const std::string bytes = ReadHostFile(file);
  const LineIndex lines(bytes);
  screen.CopyPage(0, 1);
  try {
    const Channel script(disk.zdi, FileMode::Input, kZdiChannel);
    std::string item;
    while (ToLowerAscii(item) != "[end]") {
      uint64_t start = script.file().Position();
      while (start < bytes.size() && bytes[start] == ' ') ++start;
      try {
        item = ReadItem(script);
        RunZdi(item, script);
      } catch (const DosError& e) {
        std::fprintf(stderr, "zef-zdi: %s:%d: the shell stops at this command with %s\n", shown.c_str(),
                     lines.LineOf(start), ErrorWithText(e.code).c_str());
        throw;
      }
    }
  } catch (const DosError&) {
    status = kFindings;
  }
  WritePng(*o.out, screen);
  return status;
}

int Main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  if (Answered("zef-zdi", kUsage, o.help, o.version)) return 0;
  return o.command == "check" ? Check(o) : Render(o);
}

}  // namespace
}  // namespace zef::tools

int main(int argc, char** argv) {
  return zef::tools::RunTool("zef-zdi", zef::tools::kBadUse, [&] { return zef::tools::Main(argc, argv); });
}
