// Start-up of the program: the host its options choose, and the handler that turns failures into
// messages and exit statuses.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
#include <utility>
#include <variant>
#include <vector>

#include "app/options.h"
#include "app/shell.h"
#include "base/items.h"
#include "base/shell_state.h"
#include "hosts/capture/png.h"
#include "hosts/capture/wav_writer.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/window/window_host.h"
#include "machine/dos/drive_lock.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"
#include "util/config_file.h"

namespace fs = std::filesystem;

namespace zef {
namespace {

constexpr int kInternalFailure = 70;
constexpr double kDefaultHeadlessTime = 9 * 3600.0;
constexpr uint64_t kAudioRenderMicros = 10000;
constexpr uint64_t kStartScreenMicros = 1000000;
constexpr const char* kStartScreenFile = "zef-start.png";
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal that asked the program to end, 0 until one came. The handler only notes it: the
// machine stops at its next poll, after the step it was in (a file written in full or not at
// all), files still written aside are thrown away, and the program then ends by that signal.
volatile sig_atomic_t g_ending_signal = 0;

extern "C" void NoteEndingSignal(int signal) {
  if (g_ending_signal == 0) g_ending_signal = signal;
}

// Installed first, so that the window's library leaves them alone instead of turning them into
// a closed window.
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = NoteEndingSignal;
  action.sa_flags = SA_RESTART;  // no host call fails for having been interrupted
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
  // A file grown past the process's size limit fails to be written as on a full disk, instead
  // of ending the program in the middle of the write.
  ::signal(SIGXFSZ, SIG_IGN);
}

// Ends the program by the signal that asked for it, as its default action would have, so that
// whoever started it sees why (a shell says 128 + the signal's number).
void EndBySignalIfAsked() {
  const int signal = g_ending_signal;
  if (signal == 0) return;
  std::fflush(nullptr);
  ::signal(signal, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// The host as the machine sees it, stopping the machine at the first poll after an ending
// signal came, as a closed window does.
class StopOnSignal final : public Host {
 public:
  explicit StopOnSignal(Host& host) : host_(host) {}
  uint64_t Micros() override { return host_.Micros(); }
  void OnPoll(Poll what) override {
    Check();
    host_.OnPoll(what);
  }
  void Delay(uint64_t micros) override {
    Check();
    host_.Delay(micros);
  }
  void QuietUntil(uint64_t until) override { host_.QuietUntil(until); }

 private:
  static void Check() {
    if (g_ending_signal != 0) throw HostQuit{};
  }
  Host& host_;
};

// A mistake in the options, the configuration or a file they name. It is thrown from any depth
// below main, which prints it with a hint at --help and ends with status 2.
struct BadUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A drive another shell holds: said plainly, with no hint at the options.
struct DriveBusy : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int TellBadUse(const char* fault) {
  std::fprintf(stderr, "zef: %s\nTry 'zef --help'.\n", fault);
  return kBadUse;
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
  // A failure lands in ec instead of being thrown, and the search goes on with the source tree.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two levels up from the binary: /usr/bin/zef leads to /usr/share/zef/disk.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zef" / "disk";
    if (fs::is_directory(installed)) return installed;
  }
  if (fs::is_directory(ZEF_SAMPLE_DISK)) return ZEF_SAMPLE_DISK;
  throw BadUse("the sample disk is missing; give a disk with --drive C=DIR");
}

// The user's own C:, copied from the sample disk on first use and never overwritten after.
fs::path DefaultDisk() {
  fs::path data_home;
  // A relative XDG_DATA_HOME is passed over, as the XDG base directory rules ask, and HOME is
  // tried instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    data_home = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data_home = fs::path(home) / ".local" / "share";
  } else {
    throw BadUse("no home folder for the disk; give one with --drive C=DIR");
  }
  const fs::path disk = data_home / "zef" / "c";
  // An existing folder is returned as it is, which is what keeps the user's changes from one run
  // to the next.
  if (fs::is_directory(disk)) return disk;
  const fs::path sample = SampleDisk();
  fs::create_directories(disk.parent_path());
  // Copied aside and then moved into place, so a copy cut short never passes for the user's disk.
  fs::path part = disk;
  // The process number keeps two shells that start at the same moment from copying into one
  // folder. What an earlier process of the same number left there is removed first.
  part += ".part" + std::to_string(getpid());
  fs::remove_all(part);
  fs::copy(sample, part, fs::copy_options::recursive);
  std::error_code ec;
  fs::rename(part, disk, ec);
  // Another shell may have put its copy in place meanwhile, and a rename onto a folder with files
  // in it fails. This copy is then dropped and the other used; it is an error only if there is
  // still no disk.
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

// What one run needs beyond the options. It holds them by reference, so the Options must outlive
// it, as the local in Main does. clock_start is in seconds since midnight.
struct Run {
  const Options& options;
  std::vector<std::pair<char, fs::path>> drives;
  double clock_start = 0;
  std::vector<fs::path> screenshots;  // written when the program ends
};

int RunOn(Host& host, const Run& run, const std::function<void(Machine&, WavWriter*)>& wire_audio) {
  const Options& o = run.options;
  // Before the machine, which tells it to the end.
  std::ofstream speech_log;
  if (o.speech_log) {
    speech_log.open(*o.speech_log, std::ios::binary);
    if (!speech_log) throw BadUse("cannot write the speech log " + o.speech_log->string());
  }
  StopOnSignal stopping(host);
  Machine machine(stopping);
  // A change with nothing to say (a light going off) writes no line.
  if (o.speech_log)
    machine.facing.Listen([&speech_log](const FacingChange& change) {
      if (!change.sentence.empty()) speech_log << change.sentence << '\n' << std::flush;
    });
  auto shell = std::make_unique<ShellState>();
  for (const auto& [letter, folder] : run.drives) machine.dos.MapDrive(letter, folder);
  machine.dos.SetEnviron("BLASTER", "A220 I5 D1 T3");
  for (const auto& [name, value] : o.env) machine.dos.SetEnviron(name, value);
  machine.clock.SetStart(run.clock_start);
  if (!o.headless) machine.clock.SetStartDay(HostLocalDay());  // a headless run starts on DOS's first day
  if (o.no_mouse) machine.mouse.SetInstalled(false);
  machine.dos.SetDosEmulator(o.dos_emulator);

  std::ofstream port_log;
  if (o.port_log) {
    port_log.open(*o.port_log, std::ios::binary);
    if (!port_log) throw BadUse("cannot write the port log " + o.port_log->string());
  }
  const auto rewire = [&] {
    if (o.port_log) machine.ports.SetLog(&port_log);
    shell->keyboard_reach = o.keyboard_reach;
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
  speech_log.flush();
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
  return RunOn(host, run, [&host, &player](Machine& machine, WavWriter* wav) {
    player.Attach(machine);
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
      locks.back()->RemoveLeftovers();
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
  const std::vector<std::string> command_line(argv + 1, argv + argc);
  const std::variant<Options, EarlyExit> read = ReadOptions(command_line, DefaultConfigPath());
  if (const auto* early = std::get_if<EarlyExit>(&read)) {
    std::fputs(early->out.c_str(), stdout);
    return early->fault.empty() ? early->status : TellBadUse(early->fault.c_str());
  }
  const Options& o = std::get<Options>(read);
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
  zef::CatchEndingSignals();
  try {
    const int status = zef::Main(argc, argv);
    zef::EndBySignalIfAsked();
    return status;
  } catch (const zef::BadUse& e) {
    return zef::TellBadUse(e.what());
  } catch (const zef::DriveBusy& e) {
    std::fprintf(stderr, "zef: %s\n", e.what());
    return zef::kBadUse;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zef: %s\n", e.what());
    return zef::kInternalFailure;
  }
}
