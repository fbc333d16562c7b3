#include "machine/dos/command.h"

#include <algorithm>
#include <iterator>

#include "machine/dos/batch.h"
#include "machine/dos/console.h"
#include "machine/dos/dos.h"
#include "machine/dos/pipe_file.h"
#include "machine/dos/stage_parse.h"
#include "machine/dos/system_commands.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

constexpr InternalCommand kCommands[] = {
    {"CALL", CommandCall},     {"CD", CommandCd},       {"CHDIR", CommandCd},    {"CLS", CommandCls},
    {"COPY", CommandCopy},     {"DEL", CommandDel},     {"DIR", CommandDir},
    {"ECHO", CommandEcho},     {"ERASE", CommandDel},   {"EXIT", CommandExit},   {"FOR", CommandFor},
    {"GOTO", CommandGoto},     {"IF", CommandIf},
    {"MD", CommandMd},         {"MKDIR", CommandMd},    {"MORE", CommandMore},
    {"PATH", CommandPath},
    {"PAUSE", CommandPause},   {"PROMPT", CommandPrompt}, {"RD", CommandRd},
    {"REM", CommandRem},       {"REN", CommandRen},     {"RENAME", CommandRen},
    {"RMDIR", CommandRd},      {"SET", CommandSet},     {"SHIFT", CommandShift}, {"TYPE", CommandType},
    {"VER", CommandVer},
    {"VOL", CommandVol},       {"DATE", CommandDate},   {"TIME", CommandTime},
    {"VERIFY", CommandVerify}, {"BREAK", CommandBreak}, {"CTTY", CommandCtty},
    {"LOADHIGH", CommandLoadHigh}, {"LH", CommandLoadHigh}, {"CHCP", CommandChcp},
    {"HELP", CommandHelp},
};

std::string_view ErrorText(int code) {
  switch (code) {
    case err::kFileNotFound: return "File not found";
    case err::kPathNotFound: return "Path not found";
    case err::kDeviceUnavailable: return "Invalid drive specification";
    case err::kBadFileName: return "Invalid filename";
    case err::kFileAlreadyOpen:
    case err::kPermissionDenied:
    case err::kPathFileAccessError: return "Access denied";
    case err::kDiskFull: return "Insufficient disk space";
    default: return "General failure";
  }
}

// What a redirection after < gives the program as its standard input.
std::string ReadWholeFile(std::string_view name) {
  const std::unique_ptr<DosFile> file = M().dos.OpenFile(name, FileMode::Input);
  std::string bytes;
  for (int c = file->Get(); c >= 0; c = file->Get()) bytes += static_cast<char>(c);
  return bytes;
}

bool IsReadOnly(std::string_view name) {
  try {
    const std::vector<DirEntry> found = M().dos.Match(name);
    return found.size() == 1 && found[0].read_only;
  } catch (const DosError&) {
    return false;
  }
}

// Keeps the first failure of the disk itself to take an output file: no room, no right to write
// there, a failing device. A name that leads nowhere is only said, as DOS says it.
void NoteDiskFailure(std::optional<int>& failure, int code) {
  const bool disk = code == err::kDiskFull || code == err::kPermissionDenied || code == err::kDeviceIoError;
  if (disk && !failure) failure = code;
}

// Where a stage's output goes: the file after > or >> (or the device), else the pipe's file when
// a stage follows, else the console. Nothing when that file cannot be written, which has been
// said and noted in `failure`.
std::optional<CommandOutput> OpenOutput(const ParsedStage& stage, const PipeFile* pipe_out,
                                        std::optional<int>& failure) {
  const FileDevice device = MachineDevice(DeviceBase(stage.output));
  if (device == FileDevice::Nul) return CommandOutput::Discard();
  if (device == FileDevice::Console) return CommandOutput::Screen();
  if (ReportMissingDevice(stage.output, true)) return std::nullopt;
  if (stage.output.empty() && !pipe_out) return CommandOutput::Screen();
  const std::string_view name = stage.output.empty() ? std::string_view(pipe_out->name()) : stage.output;
  try {
    return CommandOutput::ToFile(M().dos.OpenFile(name, stage.append ? FileMode::Append : FileMode::Output));
  } catch (const DosError& e) {
    if (stage.output.empty()) {
      CommandMessage("Intermediate file error during pipe");
    } else {
      CommandMessage(IsReadOnly(stage.output) ? "Access denied" : "File creation error");
    }
    NoteDiskFailure(failure, e.code);
    return std::nullopt;
  }
}

// What the file or device after < holds; nothing when it cannot be read, which has been said.
std::optional<std::string> ReadInput(std::string_view name) {
  if (ReportMissingDevice(name, false)) return std::nullopt;
  if (!IsDeviceName(name) && !M().dos.Exists(name)) {
    CommandMessage("File not found");
    return std::nullopt;
  }
  try {
    return ReadWholeFile(name);
  } catch (const DosError& e) {
    CommandMessage(ErrorText(e.code));
    return std::nullopt;
  }
}

// Runs what the stage's word names, writing to `out`; a failure is reported as DOS reports it,
// and one of writing the output file also noted in `failure`.
void RunCommand(const ParsedStage& stage, CommandOutput& out, const std::optional<std::string>& input,
                std::optional<int>& failure) {
  bool failed = false;
  try {
    switch (stage.kind) {
      case ParsedStage::Kind::Empty: break;
      case ParsedStage::Kind::Internal: {
        CommandContext ctx{stage.word, stage.arguments, stage.tail, out, input ? &*input : nullptr};
        if (!ShowUsage(ctx)) FindCommand(stage.word)->run(ctx);
        break;
      }
      case ParsedStage::Kind::DriveChange:
        try {
          M().dos.SetCurrentDrive(stage.word[0]);
        } catch (const DosError&) {
          CommandMessage("Invalid drive specification");
        }
        break;
      case ParsedStage::Kind::Program:
        if (!RunProgram(stage.word, stage.tail, out, input)) out.Line("Bad command or file name");
        break;
    }
  } catch (const DosError& e) {
    CommandMessage(ErrorText(e.code));
    failed = true;
  }
  // What the command wrote is kept, even when it failed, unless the writing itself failed.
  try {
    out.Close();
  } catch (const DosError& e) {
    if (!failed) CommandMessage(ErrorText(e.code));
    NoteDiskFailure(failure, e.code);
  }
}

// `pipe_in` is the file the stage before wrote, `pipe_out` the one this stage writes for the
// next; a stage that fails leaves that one empty.
void RunStage(std::string_view text, const PipeFile* pipe_in, const PipeFile* pipe_out,
              std::optional<int>& failure) {
  const ParsedStage stage = ParseStage(text);
  if (stage.missing_name) {
    CommandMessage("Syntax error");
    return;
  }
  std::optional<CommandOutput> out = OpenOutput(stage, pipe_out, failure);
  if (!out) return;
  std::optional<std::string> input;
  if (!stage.input.empty() || pipe_in) {
    input = ReadInput(stage.input.empty() ? std::string_view(pipe_in->name()) : stage.input);
    if (!input) return;
  }
  if (stage.kind == ParsedStage::Kind::Empty) return;
  RunCommand(stage, *out, input, failure);
}

}  // namespace

const InternalCommand* FindCommand(std::string_view name) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [name](const InternalCommand& c) { return c.name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

CommandOutput CommandOutput::Screen() { return CommandOutput(Sink::Screen); }
CommandOutput CommandOutput::Discard() { return CommandOutput(Sink::Discard); }
CommandOutput CommandOutput::ToFile(std::unique_ptr<DosFile> file) {
  return CommandOutput(Sink::File, std::move(file));
}

void CommandOutput::Line(std::string_view text) {
  Text(text);
  Text("\r\n");
}

void CommandOutput::Text(std::string_view text) {
  switch (sink_) {
    case Sink::Screen: ConsoleWrite(text); break;
    case Sink::File: file_->Write(text); break;
    case Sink::Discard: break;
  }
}

void CommandOutput::Close() {
  const std::unique_ptr<DosFile> file = std::move(file_);
  if (file) file->Commit(false);
}

bool ReportMissingDevice(std::string_view name, bool writing) {
  const std::string device = DeviceBase(name);
  if (device.empty() || MachineDevice(device) != FileDevice::None) return false;
  for (;;) {
    ConsoleFreshLine();
    CommandMessage(std::string(writing ? "Write fault error writing device " : "Read fault error reading device ") + device);
    ConsoleWrite("Abort, Retry, Ignore, Fail?");
    const std::string key = ReadKey();
    CommandMessage(key.size() == 1 && key[0] >= ' ' ? key : std::string());
    if (key != "r" && key != "R") return true;
  }
}

void CommandMessage(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

Arguments SplitArguments(const std::vector<std::string>& args) {
  Arguments split;
  for (const std::string& arg : args) {
    if (arg.front() != '/') {
      split.words.push_back(arg);
      continue;
    }
    size_t start = 1;
    while (start <= arg.size()) {
      const size_t end = std::min(arg.find('/', start), arg.size());
      if (end > start) split.switches.push_back(ToUpperAscii(arg.substr(start, end - start)));
      start = end + 1;
    }
  }
  return split;
}

bool CheckSwitches(const Arguments& a, std::initializer_list<std::string_view> known) {
  for (const std::string& s : a.switches) {
    if (std::find(known.begin(), known.end(), s) == known.end()) {
      CommandMessage("Invalid switch - /" + s);
      return false;
    }
  }
  return true;
}

bool CheckWordCount(const Arguments& a, size_t least, size_t most) {
  if (a.words.size() > most) {
    CommandMessage("Too many parameters - " + a.words[most]);
    return false;
  }
  if (a.words.size() < least) {
    CommandMessage("Required parameter missing");
    return false;
  }
  return true;
}

std::optional<int> RunCommandLine(std::string_view line) {
  if (RunConditionalLine(line)) return std::nullopt;
  // The stages of a pipe run one after the other, each reading the file the one before it wrote;
  // a file is removed once the stage after it is done, whatever happened there.
  std::optional<PipeFile> pipe_in;
  std::optional<int> failure;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find('|', start);
    const bool last = bar == std::string_view::npos;
    std::optional<PipeFile> pipe_out;
    if (!last) {
      pipe_out = PipeFile::Create();
      if (!pipe_out) {
        CommandMessage("Intermediate file error during pipe");
        return failure;
      }
    }
    RunStage(line.substr(start, last ? std::string_view::npos : bar - start), pipe_in ? &*pipe_in : nullptr,
             pipe_out ? &*pipe_out : nullptr, failure);
    pipe_in = std::move(pipe_out);
    if (last) return failure;
    start = bar + 1;
  }
}

}  // namespace zef
