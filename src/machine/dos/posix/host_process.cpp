#include "machine/dos/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "machine/dos/command.h"
#include "machine/dos/console.h"
#include "machine/dos/descriptor.h"
#include "machine/machine.h"
#include "util/cp437.h"

namespace zef {

namespace {

constexpr char kCtrlC = 3;
constexpr char kCtrlZ = 26;
constexpr int kPollMillis = 1;
constexpr size_t kReadChunk = 4096;
// How much output one turn of the wait copies before it looks at the keyboard again.
constexpr size_t kOutputPerTurn = 64 * 1024;
// More than any pipe holds: what is left when the program has ended.
constexpr size_t kOutputAtEnd = 2 * 1024 * 1024;

// The started program: killed with its whole process group unless it was waited for.
class Child {
 public:
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_t pid_ = -1;
};

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// UTF-8 from the program into code page 437 for the console, a read at a time: a character
// split between two reads waits for its rest. A byte that is no UTF-8 shows as itself, a
// character the code page lacks as "?".
class Utf8Decoder {
 public:
  std::string Feed(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) Take(static_cast<uint8_t>(c), out);
    return out;
  }
  std::string Finish() {
    std::string out = std::move(pending_);
    pending_.clear();
    return out;
  }

 private:
  static size_t LengthOf(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
  }
  void Take(uint8_t byte, std::string& out) {
    if (!pending_.empty()) {
      if ((byte & 0xC0) == 0x80) {
        pending_ += static_cast<char>(byte);
        if (pending_.size() == LengthOf(static_cast<uint8_t>(pending_[0]))) {
          const std::optional<std::string> mapped = Cp437FromUtf8(pending_);
          out += mapped && mapped->size() == 1 ? *mapped : std::string("?");
          pending_.clear();
        }
        return;
      }
      out += pending_;
      pending_.clear();
    }
    if (LengthOf(byte) != 0) {
      pending_ += static_cast<char>(byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  std::string pending_;
};

// One stream from the program: what it writes, until its end.
struct OutputStream {
  Descriptor fd;
  bool to_console = true;
  Utf8Decoder decoder;
};

// Copies what a stream holds now; false at its end.
bool Drain(OutputStream& stream, CommandOutput& out, size_t limit) {
  char buffer[kReadChunk];
  size_t taken = 0;
  while (stream.fd.is_open() && taken < limit) {
    const ssize_t n = ::read(stream.fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) {
      if (stream.to_console) ConsoleWrite(stream.decoder.Finish());
      stream.fd.Close();
      return false;
    }
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    if (stream.to_console) {
      ConsoleWrite(stream.decoder.Feed(bytes));
    } else {
      out.Text(bytes);
    }
    taken += static_cast<size_t>(n);
  }
  return stream.fd.is_open();
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with its input on `input_end` and its output on `output_end` (and its
// errors on `error_end`).
pid_t Start(const HostCommand& command, int input_end, int output_end, int error_end) {
  // The descriptors to pass, above the numbers they take in the program, so that nothing done on
  // the way there closes one.
  const int above = kPassedDescriptor + static_cast<int>(command.passed.size());
  std::vector<Descriptor> passed;
  for (const int fd : command.passed) {
    passed.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, above));
    if (!passed.back().is_open()) throw HostStartError{errno};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (command.directory >= 0) posix_spawn_file_actions_addfchdir_np(&actions, command.directory);
  posix_spawn_file_actions_adddup2(&actions, input_end, 0);
  posix_spawn_file_actions_adddup2(&actions, output_end, 1);
  posix_spawn_file_actions_adddup2(&actions, error_end, 2);
  for (size_t i = 0; i < passed.size(); ++i) {
    posix_spawn_file_actions_adddup2(&actions, passed[i].get(), kPassedDescriptor + static_cast<int>(i));
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, above);

  // Its own process group, so that an interrupt or the end of the wait reaches all it started;
  // and the signals as a fresh program expects them, whatever the shell did with its own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (const int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU, SIGXFSZ}) {
    sigaddset(&defaults, s);
  }
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> argv_texts{command.program.string()};
  argv_texts.insert(argv_texts.end(), command.arguments.begin(), command.arguments.end());
  std::vector<std::string> env_texts = command.environment;
  std::vector<char*> argv = Pointers(argv_texts), envp = Pointers(env_texts);
  pid_t pid = -1;
  // A program run from its opened file is run through that descriptor's own name, which leads
  // to that file and no other, whatever its path holds by now.
  const std::string run = command.run_passed ? std::string(kPassedPath) : command.program.string();
  const int error = posix_spawn(&pid, run.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw HostStartError{error};
  return pid;
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

int RunHostProcess(const HostCommand& command, CommandOutput& out,
                   const std::optional<std::string>& input) {
  // The input is a socket rather than a pipe so that writing to a program that stopped
  // reading fails quietly instead of raising SIGPIPE in the shell.
  int pair[2], output_pipe[2], error_pipe[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw HostStartError{errno};
  Descriptor to_child(pair[0]), child_input(pair[1]);
  if (::pipe2(output_pipe, O_CLOEXEC) != 0) throw HostStartError{errno};
  OutputStream output, errors;
  output.fd.Reset(output_pipe[0]);
  output.to_console = out.to_screen();
  Descriptor child_output(output_pipe[1]), child_errors;
  if (!out.to_screen()) {
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) throw HostStartError{errno};
    errors.fd.Reset(error_pipe[0]);
    child_errors.Reset(error_pipe[1]);
  }

  Child child;
  child.pid_ = Start(command, child_input.get(), child_output.get(),
                     child_errors.is_open() ? child_errors.get() : child_output.get());
  child_input.Close();
  child_output.Close();
  child_errors.Close();
  SetNonBlocking(to_child.get());
  SetNonBlocking(output.fd.get());
  if (errors.fd.is_open()) SetNonBlocking(errors.fd.get());

  std::string pending = input.value_or("");
  bool close_input = input.has_value();  // once what is pending has gone
  LineEditor editor;
  int interrupts = 0;
  for (;;) {
    // Every turn reads the keyboard: that is also what keeps the host's window alive. What the
    // program wrote since the last turn is then told at once.
    FaceTextScreen();
    const std::string key = M().keyboard.Inkey();
    if (key.size() == 1 && key[0] == kCtrlC) {
      M().screen.Print("^C", true);
      editor.Clear();
      ::kill(-child.pid_, ++interrupts > 1 ? SIGKILL : SIGINT);
    } else if (!key.empty() && !input && to_child.is_open() && !close_input) {
      if (key.size() == 1 && key[0] == kCtrlZ) {
        M().screen.Print("^Z", true);
        pending += Cp437ToUtf8(editor.text());
        editor.Clear();
        close_input = true;
      } else if (editor.Key(key) == LineEditor::Result::Done) {
        pending += Cp437ToUtf8(editor.text()) + "\n";
        editor.Clear();
      }
    }

    if (!pending.empty() && to_child.is_open()) {
      const ssize_t n = ::send(to_child.get(), pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        pending.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        pending.clear();  // the program closed its input
        to_child.Close();
      }
    }
    if (pending.empty() && close_input) to_child.Close();

    pollfd fds[3];
    nfds_t count = 0;
    if (output.fd.is_open()) fds[count++] = pollfd{output.fd.get(), POLLIN, 0};
    if (errors.fd.is_open()) fds[count++] = pollfd{errors.fd.get(), POLLIN, 0};
    if (!pending.empty() && to_child.is_open()) fds[count++] = pollfd{to_child.get(), POLLOUT, 0};
    ::poll(fds, count, kPollMillis);
    Drain(output, out, kOutputPerTurn);
    Drain(errors, out, kOutputPerTurn);

    int status = 0;
    const pid_t done = ::waitpid(child.pid_, &status, WNOHANG);
    if (done == child.pid_) {
      child.pid_ = -1;
      // What it wrote before it ended is all in the pipes; a program it left running may hold
      // them open, so take what is there and stop.
      Drain(output, out, kOutputAtEnd);
      Drain(errors, out, kOutputAtEnd);
      if (output.to_console) ConsoleWrite(output.decoder.Finish());
      ConsoleWrite(errors.decoder.Finish());
      // Keys typed ahead of the end belong to whoever reads the keyboard next, as in DOS.
      for (const char c : editor.Withdraw()) M().keyboard.Push(static_cast<uint8_t>(c));
      return ExitStatus(status);
    }
  }
}

}  // namespace zef
