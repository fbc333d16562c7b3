// Start-up of the program: options, the host, and the handler that turns failures into the
// fatal-error screen.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "base/items.h"
#include "base/shell_state.h"
#include "platform/ascii_case.h"
#include "platform/config_file.h"
#include "platform/dos/drive_lock.h"
#include "platform/errors.h"
#include "platform/headless_host.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/script.h"
#include "platform/shell_words.h"
#include "platform/wav_writer.h"
#include "platform/window_host.h"

namespace fs = std::filesystem;

namespace zef {
namespace {

constexpr int kBadUse = 2;
constexpr int kInternalFailure = 70;
constexpr double kDefaultHeadlessTime = 9 * 3600.0;
constexpr uint64_t kAudioRenderMicros = 10000;
constexpr uint64_t kStartScreenMicros = 1000000;
constexpr const char* kStartScreenFile = "zef-start.png";

constexpr const char* kUsage =
    "Usage: zef [OPTION]...\n"
    "Zef 2, a graphical desktop shell for DOS PCs, on a machine of its own.\n"
    "\n"
    "  --drive L=DIR       map DOS drive L (A to Z) to the folder DIR; repeatable. Without\n"
    "                      any, C: is your own copy of the sample disk, made on first use\n"
    "                      in $XDG_DATA_HOME/zef/c (by default ~/.local/share/zef/c)\n"
    "  --headless          no window and no sound device: input from --script, virtual time\n"
    "  --script FILE       the input script of a headless run\n"
    "  --screenshot FILE   when the program ends, write the screen as shown then (PNG)\n"
    "  --audio-out FILE    write all sound output as a WAV file (16-bit, 44100 Hz, stereo)\n"
    "  --port-log FILE     write every I/O port access, one a line\n"
    "  --env NAME=VALUE    set a variable of the DOS environment; NAME= removes it\n"
    "                      (defaults: COMSPEC=C:\\COMMAND.COM, BLASTER=A220 I5 D1 T3)\n"
    "  --time HH:MM:SS     the time of day at start (headless default 09:00:00)\n"
    "  --no-mouse          behave as if no mouse driver were installed\n"
    "  --square-pixels     show the screen with square pixels instead of at 4:3\n"
    "  --dos-emulator CMD  hand real DOS programs to the host command CMD, its words split as a\n"
    "                      shell splits them, the program's path after them (dosbox -exit)\n"
    "  --help              show this help and end\n"
    "  --version           show the version and end\n"
    "\n"
    "Defaults for these options come from $XDG_CONFIG_HOME/zef/zef.conf (~/.config/zef/zef.conf):\n"
    "one 'option = value' line each, the option's long name without its dashes\n"
    "(dos-emulator = dosbox -exit; no-mouse = yes).\n"
    "\n"
    "In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Ctrl+F6 start or stop recording\n"
    "the sound (both into the folder capture).\n"
    "\n"
    "Exit status: 0 the shell ended normally or the script ran out; 1 no mouse; 2 a bad option\n"
    "or script line, or a drive another shell uses; 3 the shell ended on its fatal-error screen;\n"
    "70 an internal failure.\n";

struct BadUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A drive another shell holds: said plainly, with no hint at the options.
struct DriveBusy : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::vector<std::pair<char, fs::path>> drives;
  bool headless = false;
  std::optional<fs::path> script, screenshot, audio_out, port_log;
  std::vector<std::pair<std::string, std::string>> env;
  std::optional<double> time;
  bool no_mouse = false;
  bool square_pixels = false;
  std::vector<std::string> dos_emulator;
  bool help = false, version = false;
};

std::optional<int> TwoDigits(std::string_view s, int limit) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return std::nullopt;
  const int value = (s[0] - '0') * 10 + (s[1] - '0');
  if (value >= limit) return std::nullopt;
  return value;
}

double TimeOfDay(std::string_view text) {
  const auto h = text.size() == 8 && text[2] == ':' && text[5] == ':' ? TwoDigits(text.substr(0, 2), 24) : std::nullopt;
  const auto m = h ? TwoDigits(text.substr(3, 2), 60) : std::nullopt;
  const auto s = m ? TwoDigits(text.substr(6, 2), 60) : std::nullopt;
  if (!s) throw BadUse("--time needs HH:MM:SS, not '" + std::string(text) + "'");
  return *h * 3600.0 + *m * 60.0 + *s;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options o;
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inline_value;
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) throw BadUse(std::string(name) + " needs a value");
      return args[++i];
    };
    const auto flag = [&] {
      if (inline_value) throw BadUse(std::string(name) + " takes no value");
      return true;
    };
    if (name == "--drive") {
      const std::string_view v = value();
      const char letter = v.size() >= 2 ? UpperAscii(v[0]) : 0;
      if (letter < 'A' || letter > 'Z' || v[1] != '=' || v.size() == 2)
        throw BadUse("--drive needs L=DIR, not '" + std::string(v) + "'");
      const fs::path folder(v.substr(2));
      if (!fs::is_directory(folder)) throw BadUse("--drive " + std::string(1, letter) + ": no folder " + folder.string());
      o.drives.emplace_back(letter, fs::absolute(folder));
    } else if (name == "--headless") {
      o.headless = flag();
    } else if (name == "--script") {
      o.script = fs::path(value());
    } else if (name == "--screenshot") {
      o.screenshot = fs::path(value());
    } else if (name == "--audio-out") {
      o.audio_out = fs::path(value());
    } else if (name == "--port-log") {
      o.port_log = fs::path(value());
    } else if (name == "--env") {
      const std::string_view v = value();
      const size_t eq = v.find('=');
      if (eq == 0 || eq == std::string_view::npos) throw BadUse("--env needs NAME=VALUE, not '" + std::string(v) + "'");
      o.env.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
    } else if (name == "--time") {
      o.time = TimeOfDay(value());
    } else if (name == "--no-mouse") {
      o.no_mouse = flag();
    } else if (name == "--square-pixels") {
      o.square_pixels = flag();
    } else if (name == "--dos-emulator") {
      const std::string_view command = value();
      const auto words = SplitShellWords(command);
      if (!words) throw BadUse("--dos-emulator leaves a quote open or ends in a lone backslash: '" + std::string(command) + "'");
      o.dos_emulator = *words;
    } else if (name == "--help") {
      o.help = flag();
    } else if (name == "--version") {
      o.version = flag();
    } else {
      throw BadUse("unknown option '" + std::string(args[i]) + "'");
    }
  }
  if (o.script && !o.headless) throw BadUse("--script is for --headless runs");
  return o;
}

// The defaults of the program's own configuration file, as the options they stand for.
std::vector<std::string> ConfigArguments() {
  const std::optional<fs::path> file = DefaultConfigPath();
  if (!file) return {};
  std::vector<std::string> args;
  try {
    for (const ConfigEntry& entry : ReadConfigEntries(*file)) {
      const auto where = [&] { return file->string() + ":" + std::to_string(entry.line) + ": "; };
      if (entry.key == "help" || entry.key == "version") throw BadUse(where() + "'" + entry.key + "' is no default");
      if (entry.key == "headless" || entry.key == "no-mouse" || entry.key == "square-pixels") {
        if (entry.value == "yes" || entry.value == "true" || entry.value == "1") {
          args.push_back("--" + entry.key);
        } else if (entry.value != "no" && entry.value != "false" && entry.value != "0") {
          throw BadUse(where() + "'" + entry.key + "' is yes or no, not '" + entry.value + "'");
        }
        continue;
      }
      const std::string option = "--" + entry.key + "=" + entry.value;
      try {
        ParseOptions({option});
      } catch (const BadUse& e) {
        throw BadUse(where() + e.what());
      }
      args.push_back(option);
    }
  } catch (const ConfigFileError& e) {
    throw BadUse(e.what());
  }
  return args;
}

double LocalTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// The sample disk: installed next to the binary, else the one in the source tree it was built from.
fs::path SampleDisk() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zef" / "disk";
    if (fs::is_directory(installed)) return installed;
  }
  if (fs::is_directory(ZEF_SAMPLE_DISK)) return ZEF_SAMPLE_DISK;
  throw BadUse("the sample disk is missing; give a disk with --drive C=DIR");
}

// The user's own C:, copied from the sample disk on first use and never overwritten after.
fs::path DefaultDisk() {
  fs::path data_home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    data_home = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data_home = fs::path(home) / ".local" / "share";
  } else {
    throw BadUse("no home folder for the disk; give one with --drive C=DIR");
  }
  const fs::path disk = data_home / "zef" / "c";
  if (fs::is_directory(disk)) return disk;
  const fs::path sample = SampleDisk();
  fs::create_directories(disk.parent_path());
  // Copied aside and then moved into place, so a copy cut short never passes for the user's disk.
  fs::path part = disk;
  part += ".part" + std::to_string(getpid());
  fs::remove_all(part);
  fs::copy(sample, part, fs::copy_options::recursive);
  std::error_code ec;
  fs::rename(part, disk, ec);
  if (ec) {
    fs::remove_all(part);
    if (!fs::is_directory(disk)) throw fs::filesystem_error("cannot make the disk", disk, ec);
  }
  return disk;
}

// After error 62: which file the shell read past the end of, and why when its line ends are the
// cause, as they are for a file written on Linux with line feeds alone.
void TellWhatRanOut() {
  const fs::path& file = FileReadPastEnd();
  if (file.empty()) return;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string name = file.string();
  const bool item = SameIgnoringCase(file.extension().string(), ".zdi");
  std::string said = "the shell read past the end of " + name;
  if (HasLoneLineFeed(bytes)) {
    said += ", whose lines end with LF alone where it wants CR LF: ";
    said += (item ? "zef-zdi fix " : "sed -i 's/\\r*$/\\r/' ") + name + " writes it back with CR LF";
  } else if (item) {
    said += "; zef-zdi check " + name + " tells why";
  }
  std::fprintf(stderr, "zef: %s\n", said.c_str());
}

struct Run {
  const Options& options;
  std::vector<std::pair<char, fs::path>> drives;
  double clock_start = 0;
  std::vector<fs::path> screenshots;  // written when the program ends
};

int RunOn(Host& host, const Run& run, const std::function<void(Machine&, WavWriter*)>& wire_audio) {
  const Options& o = run.options;
  Machine machine(host);
  auto shell = std::make_unique<ShellState>();
  for (const auto& [letter, folder] : run.drives) machine.dos.MapDrive(letter, folder);
  machine.dos.SetEnviron("BLASTER", "A220 I5 D1 T3");
  for (const auto& [name, value] : o.env) machine.dos.SetEnviron(name, value);
  machine.clock.SetStart(run.clock_start);
  if (o.no_mouse) machine.mouse.SetInstalled(false);
  machine.dos.SetDosEmulator(o.dos_emulator);

  std::ofstream port_log;
  if (o.port_log) {
    port_log.open(*o.port_log, std::ios::binary);
    if (!port_log) throw BadUse("cannot write the port log " + o.port_log->string());
  }
  const auto rewire = [&] {
    if (o.port_log) machine.ports.SetLog(&port_log);
  };
  rewire();
  WavWriter wav;
  if (o.audio_out && !wav.Open(*o.audio_out)) throw BadUse("cannot write the sound file " + o.audio_out->string());
  wire_audio(machine, o.audio_out ? &wav : nullptr);

  int status = 0;
  try {
    const Ending ending = RunMachine(machine, shell, rewire);
    status = ending.status;
    if (ending.fatal_code) std::fprintf(stderr, "zef: fatal error %d\n", *ending.fatal_code);
    if (ending.fatal_code == err::kInputPastEnd) TellWhatRanOut();
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "zef: %s: %s\n", o.script ? o.script->string().c_str() : "script", e.what());
    status = kBadUse;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zef: internal failure: %s\n", e.what());
    status = kInternalFailure;
  }

  machine.ports.SetLog(nullptr);
  machine.audio.RenderUntil(host.Micros());
  machine.audio.SetSink(nullptr);
  if (o.audio_out) wav.Close();
  for (const fs::path& file : run.screenshots) {
    try {
      WritePng(file, machine.screen);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zef: cannot write the screenshot %s: %s\n", file.string().c_str(), e.what());
      if (status == 0) status = kBadUse;
    }
  }
  SetCurrentShell(nullptr);
  return status;
}

int RunHeadless(const Run& run, std::vector<ScriptStep> steps) {
  HeadlessHost host;
  ScriptPlayer player(host, std::move(steps), run.options.script ? run.options.script->string() : "script");
  player.Attach();
  return RunOn(host, run, [&host](Machine& machine, WavWriter* wav) {
    if (wav) machine.audio.SetSink([wav](const int16_t* stereo, size_t frames) { wav->Write(stereo, frames); });
    // Sound is mixed in blocks as virtual time passes, whatever the sink.
    host.SetTimeListener([&machine, last = uint64_t{0}](uint64_t micros) mutable {
      if (micros - last < kAudioRenderMicros) return;
      last = micros;
      machine.audio.RenderUntil(micros);
    });
  });
}

// Each drive's folder for this process alone, once however many letters it has.
std::vector<std::unique_ptr<DriveLock>> LockDrives(const std::vector<std::pair<char, fs::path>>& drives) {
  std::vector<std::unique_ptr<DriveLock>> locks;
  std::vector<fs::path> locked;
  for (const auto& [letter, folder] : drives) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(folder, ec);
    if (std::find(locked.begin(), locked.end(), canonical) != locked.end()) continue;
    try {
      locks.push_back(std::make_unique<DriveLock>(canonical));
    } catch (const DriveInUse& busy) {
      const std::string holder = busy.pid > 0 ? "process " + std::to_string(busy.pid) : "another process";
      throw DriveBusy("drive " + std::string(1, letter) + ": (" + canonical.string() + ") is in use by " +
                   holder + "; end that shell first");
    }
    locked.push_back(canonical);
  }
  return locks;
}

int Main(int argc, char** argv) {
  // Help and version answer whatever the configuration file holds.
  const std::vector<std::string> command_line(argv + 1, argv + argc);
  for (const std::string& arg : command_line) {
    if (arg == "--help" || arg == "--version") {
      std::fputs(arg == "--help" ? kUsage : "zef " ZEF_VERSION "\n", stdout);
      return 0;
    }
  }
  std::vector<std::string> args = ConfigArguments();
  args.insert(args.end(), command_line.begin(), command_line.end());
  const Options o = ParseOptions(args);
  std::vector<ScriptStep> steps;
  if (o.script) {
    try {
      steps = LoadScript(*o.script);
    } catch (const ScriptError& e) {
      throw BadUse(o.script->string() + ": " + e.what());
    } catch (const std::runtime_error& e) {
      throw BadUse(e.what());
    }
  }
  Run run{o, o.drives.empty() ? std::vector<std::pair<char, fs::path>>{{'C', DefaultDisk()}} : o.drives, 0, {}};
  if (o.screenshot) run.screenshots.push_back(*o.screenshot);
  const std::vector<std::unique_ptr<DriveLock>> locks = LockDrives(run.drives);

  if (o.headless) {
    run.clock_start = o.time.value_or(kDefaultHeadlessTime);
    return RunHeadless(run, std::move(steps));
  }
  run.clock_start = o.time ? *o.time : LocalTimeOfDay();
  std::unique_ptr<WindowHost> window;
  try {
    WindowOptions window_options;
    window_options.square_pixels = o.square_pixels;
    window_options.clock_start = run.clock_start;
    window = std::make_unique<WindowHost>(window_options);
  } catch (const NoDisplay& e) {
    std::fprintf(stderr,
                 "zef: no display to open a window on (%s).\n"
                 "zef: running without a window instead; the start screen goes to %s\n",
                 e.what(), kStartScreenFile);
    run.screenshots.emplace_back(kStartScreenFile);
    ScriptStep wait;
    wait.kind = ScriptStep::Kind::Wait;
    wait.micros = kStartScreenMicros;
    return RunHeadless(run, {wait});
  }
  const int status = RunOn(*window, run, [&window](Machine& machine, WavWriter* wav) {
    window->Attach(machine);
    if (wav) window->SetAudioTap([wav](const int16_t* stereo, size_t frames) { wav->Write(stereo, frames); });
  });
  // The window closes at once: say why, as the screen did.
  if (status == kNoMouseStatus) std::fputs("zef: Mouse not found\n", stderr);
  return status;
}

}  // namespace
}  // namespace zef

int main(int argc, char** argv) {
  try {
    return zef::Main(argc, argv);
  } catch (const zef::BadUse& e) {
    std::fprintf(stderr, "zef: %s\nTry 'zef --help'.\n", e.what());
    return zef::kBadUse;
  } catch (const zef::DriveBusy& e) {
    std::fprintf(stderr, "zef: %s\n", e.what());
    return zef::kBadUse;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zef: %s\n", e.what());
    return zef::kInternalFailure;
  }
}
