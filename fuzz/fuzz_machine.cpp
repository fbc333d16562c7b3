#include "fuzz_machine.h"

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "base/settings.h"
#include "base/shell_state.h"
#include "hosts/rig/folder_snapshot.h"
#include "machine/devices/devices.h"
#include "machine/errors.h"

namespace zef::fuzz {

namespace {

namespace fs = std::filesystem;

// The scratch tree: the drives lie three folders deep, so that a path escaping a drive lands in
// a folder that is watched. A host path taken relative to the process would land in the folder
// the target runs in, which is watched too (run.sh starts each target in an empty one).
struct Scratch {
  fs::path root, outer, inner, drive_c, drive_d, cwd;
  std::set<std::string> cwd_names;
  // The drives as the first input found them, once laid.
  std::unique_ptr<FolderSnapshot> laid_c, laid_d;
  // The kernel's word that a folder outside the drives gained or lost an entry.
  int outside = -1;

  Scratch() {
    root = fs::temp_directory_path() / ("zef-fuzz-" + std::to_string(::getpid()));
    outer = root / "outer";
    inner = outer / "inner";
    drive_c = inner / "c";
    drive_d = inner / "d";
    fs::remove_all(root);
    for (const fs::path& folder : {drive_c, drive_d}) fs::create_directories(folder);
    cwd = fs::current_path();
    for (const auto& entry : fs::directory_iterator(cwd)) cwd_names.insert(entry.path().filename().string());
    outside = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (outside < 0) Finding("no inotify to watch the folders outside the drives");
    for (const fs::path& folder : {root, outer, inner, cwd}) {
      if (::inotify_add_watch(outside, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0)
        Finding("cannot watch " + folder.string());
    }
  }

  // Goes with the last static, after the rig has closed the machine's files.
  ~Scratch() {
    laid_c.reset();
    laid_d.reset();
    if (outside >= 0) ::close(outside);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }

  static void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  }

  // What a hostile disk holds besides the files: links that lead out of the drive, nowhere, or
  // round in a circle, one that stays inside, FIFOs, a socket, a device node, and names DOS
  // could not hold. None may be followed out, opened, or listed.
  void Furnish() const {
    for (const fs::path& folder : {drive_c / "zef" / "desktop", drive_c / "zef" / "sounds"}) fs::create_directories(folder);
    const fs::path zef = drive_c / "zef";
    std::error_code ignored;
    fs::create_symlink(outer / "gone.txt", zef / "dangle.txt", ignored);
    fs::create_symlink("../../../../outer/gone.zdi", zef / "desktop" / "out.zdi", ignored);
    fs::create_directory_symlink(outer, zef / "away", ignored);
    fs::create_symlink("zef2.ini", zef / "inside.ini", ignored);
    fs::create_symlink("loop.txt", zef / "loop.txt", ignored);
    for (const fs::path& fifo : {drive_c / "pipe.txt", zef / "pipe.txt", zef / "desktop" / "fifo.zdi",
                                 zef / "sounds" / "fifo.wav"}) {
      ::mkfifo(fifo.c_str(), 0644);
    }
    ::mknod((zef / "null.bmg").c_str(), S_IFCHR | 0644, makedev(1, 3));  // only as root
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (zef / "sock.txt").string();
    if (sock >= 0 && socket_path.size() < sizeof address.sun_path) {
      socket_path.copy(address.sun_path, socket_path.size());
      (void)::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (sock >= 0) ::close(sock);
    for (const char* odd : {"a,b.zdi", "semi;c.zdi", "cr\r.zdi", "q\"uote.zdi", "plus+.zdi", "[br].zdi",
                            "eq=.zdi", "nul.zdi", "con", "dot.", ".hidden.zdi"}) {
      std::ofstream(zef / "desktop" / odd) << "[NAME]\r\nodd\r\n[END]\r\n";
    }
  }

  static void ExpectOnly(const fs::path& folder, const std::set<std::string>& names) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!names.count(entry.path().filename().string()))
        Finding("a file was made outside the drives: " + entry.path().string());
    }
  }

  // True when a folder outside the drives changed since the last call.
  bool OutsideChanged() const {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    while (::read(outside, buffer, sizeof buffer) > 0) changed = true;
    return changed;
  }

  void CheckNothingOutside() const {
    if (!OutsideChanged()) return;
    ExpectOnly(root, {"outer"});
    ExpectOnly(outer, {"inner"});
    ExpectOnly(inner, {"c", "d"});
    ExpectOnly(cwd, cwd_names);
  }
};

}  // namespace

void Finding(std::string_view what) {
  std::fprintf(stderr, "FINDING: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

namespace {

HeadlessRig& SharedRig() {
  Scratch& scratch = Scratch::Get();
  static HeadlessRig rig(scratch.drive_c);
  static const bool mapped = [&] {
    rig.machine.dos.MapDrive('D', scratch.drive_d);
    return true;
  }();
  (void)mapped;
  return rig;
}

// Puts the rig back to power-on, as Machine::Reset has it, in place: the screen is not made anew,
// which would cost more than most inputs (it starts in text mode, and a target that draws enters
// the graphics mode, which clears both pages), and the chips are made anew where they were, on
// the same bus, whose ports they answer again.
void PowerOn(HeadlessRig& rig) {
  Machine& machine = rig.machine;
  rig.host = HeadlessHost();
  SetCurrentMachine(&machine);
  std::destroy_at(machine.devices.get());
  machine.screen.EnterText();
  machine.mouse = MouseDriver(machine.host);
  machine.keyboard.Clear();
  machine.random = Random();
  machine.dos.CloseAll();
  machine.memory.fill(0);
  std::construct_at(machine.devices.get(), machine);
  Dos& dos = machine.dos;
  dos.ChDir("D:\\");
  dos.ChDir("C:\\");
  dos.SetCurrentDrive('C');
  for (const auto& [name, value] : std::map<std::string, std::string>(dos.environment())) dos.SetEnviron(name, "");
  dos.interpreter() = Dos::Interpreter();
  rig.FreshShell();
}

}  // namespace

// Each input finds the rig at power-on and leaves it there: what it made is gone within the run
// that made it, so that the fuzzer does not take what the next input frees for a leak and run the
// input again to see.
FuzzMachine::FuzzMachine(uint64_t input_read_budget, Layout layout)
    : rig(SharedRig()), budget_(input_read_budget) {
  Scratch& scratch = Scratch::Get();
  if (scratch.laid_c == nullptr) {
    Scratch::Empty(scratch.drive_c);
    Scratch::Empty(scratch.drive_d);
    scratch.Furnish();
    if (layout != nullptr) layout(*this);
    scratch.laid_c = std::make_unique<FolderSnapshot>(scratch.drive_c);
    scratch.laid_d = std::make_unique<FolderSnapshot>(scratch.drive_d);
    PowerOn(rig);
  }
  SetCurrentMachine(&rig.machine);
  rig.host.SetFeeder([this](uint64_t reads) {
    if (reads < budget_) return;
    spent_ = true;
    throw HostQuit{};
  });
}

FuzzMachine::~FuzzMachine() {
  rig.machine.dos.CloseAll();
  rig.host.SetFeeder(nullptr);
  Scratch& scratch = Scratch::Get();
  scratch.CheckNothingOutside();
  scratch.laid_c->Restore();
  scratch.laid_d->Restore();
  PowerOn(rig);
}

void FuzzMachine::CopySample(std::string_view sample, std::string_view relative) const {
  std::ifstream in(fs::path(ZEF_SAMPLE_DISK) / fs::path(sample), std::ios::binary);
  if (!in) Finding("the sample disk lacks " + std::string(sample));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  rig.WriteFile(relative, bytes.str());
}

bool FuzzMachine::Run(const std::function<void()>& reader) {
  error_code_ = 0;
  try {
    reader();
    return true;
  } catch (const DosError& e) {
    error_code_ = e.code;
  } catch (const ProgramEnd&) {
  } catch (const HostQuit&) {
    Require(spent_, "the host quit without a cause");
  }
  return false;
}

bool FuzzMachine::ChannelsClosed() {
  try {
    return rig.machine.dos.FreeFile() == 1;
  } catch (const DosError&) {
    return false;
  }
}

void LaySampleSettings(const FuzzMachine& fm) {
  fm.CopySample("zefdir.ini", "zefdir.ini");
  fm.CopySample("zef/zef2.ini", "zef/zef2.ini");
}

void UseSampleSettings(FuzzMachine& fm) {
  static const Settings read = [&fm] {
    if (!fm.Run(ReadSettings)) Finding("the sample settings do not read");
    return S().settings;
  }();
  // What reading them does besides filling in the settings: the shell's directory is current.
  S().settings = read;
  M().dos.ChDir(read.shell_directory);
}

}  // namespace zef::fuzz
