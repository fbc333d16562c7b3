#pragma once
// DOS as the shell sees it: drives mapped onto host folders, file channels, the environment and
// the command interpreter.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/file.h"

namespace zef {

inline constexpr int kMaxChannels = 255;

// One entry of a directory as DOS lists it.
struct DirEntry {
  std::string name;  // the name in code page 437, in the host's case; host_path holds the host's
  bool directory = false;
  bool read_only = false;  // the host file lacks its owner's write bit
  uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  std::filesystem::path host_path;
};

struct BatchFrame;

class Dos {
 public:
  Dos();
  ~Dos();

  // Drives: each letter is a host folder. Paths never leave the folder of their drive: a host
  // link is followed only when its end, resolved completely, lies inside the drive; a file is
  // made without following any link. Only plain files and folders are files of a drive, and
  // only names DOS could hold: anything else is not there.
  void MapDrive(char letter, const std::filesystem::path& folder);
  bool HasDrive(char letter) const;
  char current_drive() const { return current_drive_; }
  void SetCurrentDrive(char letter);  // err::kDeviceUnavailable when the drive is not mapped
  std::string CurrentDirectory(char letter) const;  // "\ZEF", upper case, from the root
  // err::kPathNotFound when the directory or its drive does not exist.
  void ChDir(std::string_view path);
  void MkDir(std::string_view path);  // err::kPathFileAccessError when the name exists
  // err::kPathFileAccessError when not empty, the root or current.
  void RmDir(std::string_view path);

  // The host file a DOS path names, matched case-insensitively component by component. For a
  // missing last component the path it would be created under (the name as typed, lower case).
  // Errors: err::kBadFileName, err::kPathNotFound, err::kDeviceUnavailable (no such drive),
  // err::kPathFileAccessError (a host link that leaves the drive or leads nowhere).
  std::filesystem::path HostPath(std::string_view dos_path) const;
  std::optional<std::filesystem::path> FindExisting(std::string_view dos_path) const;
  // A program's file opened for running it, in the folder that holds it, both beneath the
  // drive's root: `file` read-only where the host lets it be read (else only naming it), and
  // a plain file. Errors as OpenFile.
  struct OpenedProgram {
    Descriptor folder, file;
    std::string name;  // its name in `folder`
  };
  OpenedProgram OpenProgram(std::string_view path) const;
  // A directory opened beneath its drive's root; err::kPathNotFound when the path names none.
  Descriptor OpenDirectory(std::string_view path) const;
  // The entry an existing path names (the root included), as Match lists it; errors as HostPath.
  std::optional<DirEntry> Entry(std::string_view dos_path) const;
  // True when the path names an existing file (not a directory); never fails, so a caller can
  // test a name from a script or a setting before opening it without creating it.
  bool Exists(std::string_view dos_path) const;
  bool IsDirectory(std::string_view dos_path) const;  // the same for a directory
  // The full DOS path a path names, from its drive's root: "C:\ZEF\DESKTOP". Errors as HostPath.
  std::string FullPath(std::string_view dos_path) const;
  // The bytes free on the host disk that holds the drive's folder.
  uintmax_t FreeBytes(char letter) const;

  // What a name with wildcards in its last component matches in its directory (a name without
  // wildcards matches the one entry of that name; "." and ".." the directory they name), sorted
  // by upper-case name. Host names DOS could not hold (hidden ones starting with "." among
  // them), links that leave the drive, and entries that are neither files nor folders are
  // never listed. Errors as HostPath for the directory part.
  std::vector<DirEntry> Match(std::string_view pattern) const;

  // Files.
  int FreeFile() const;  // lowest free channel; err::kTooManyFiles when none
  void Open(std::string_view name, FileMode mode, int channel);
  // The same without a channel, for the machine's own programs. Input: err::kFileNotFound when
  // missing. Binary creates a missing file, as BASIC does. Output and Append write aside until
  // Commit. A file without its write bit is read-only, whoever runs the program: writing it is
  // err::kPathFileAccessError. A device name in any folder (NUL, CON, CLOCK$; PRN, AUX, COM1-4
  // and LPT1-3, which this machine lacks: err::kDeviceUnavailable) is the device.
  std::unique_ptr<DosFile> OpenFile(std::string_view name, FileMode mode) const;
  void Close(int channel);  // commits a written file, flushed to the disk
  void CloseAll();
  bool Eof(int channel);
  DosFile& File(int channel);  // err::kBadFileNameOrNumber when the channel is not open
  // Delete with wildcards; err::kFileNotFound when nothing matches, err::kPathFileAccessError
  // when one of them is read-only (and nothing is deleted).
  void Kill(std::string_view pattern);
  // Replaces an existing target in one step, and flushes the folder to the disk;
  // err::kPathFileAccessError when either is read-only, err::kRenameAcrossDisks between drives.
  void Rename(std::string_view from, std::string_view to);

  // The environment (names in upper case).
  std::string Environ(std::string_view name) const;
  void SetEnviron(std::string_view name, std::string_view value);  // an empty value removes it
  const std::map<std::string, std::string>& environment() const { return environment_; }
  // Counts the changes of the environment, so that a device that follows a variable need not
  // read it again at every access.
  uint64_t environment_changes() const { return environment_changes_; }

  // The command interpreter that COMSPEC names: runs one command line and returns when it ends;
  // an empty line runs it interactively until EXIT; err::kFileNotFound when COMSPEC is not set.
  // Answers the error the disk gave for the line's output file after > or >> (err::kDiskFull,
  // err::kPermissionDenied), which the interpreter has only said, as DOS does.
  std::optional<int> Shell(std::string_view command_line);

  // The host command that real DOS programs are handed to: the emulator and its arguments, what
  // it is to run going after them as DOSBox's "-c" commands. Empty: DOSBox, where installed.
  void SetDosEmulator(std::vector<std::string> command) { dos_emulator_ = std::move(command); }
  const std::vector<std::string>& dos_emulator() const { return dos_emulator_; }

  // What the command interpreter keeps from one command to the next.
  struct Interpreter {
    bool echo = true;        // ECHO OFF hides the prompt
    bool exit = false;       // EXIT was typed
    std::string last_line;   // the template: what F1 and F3 type again
    bool at_prompt = false;  // the interactive prompt is reading the commands
    bool verify = false;          // VERIFY: kept and shown, it changes nothing here
    bool break_checking = false;  // BREAK: the same
    int errorlevel = 0;      // what the last program returned, for IF ERRORLEVEL
    BatchFrame* batch = nullptr;  // the batch file running now (the innermost CALL), if any
    bool break_pending = false;   // Ctrl+C or Ctrl+Break was pressed while a batch file ran
    uint64_t faced_screen = 0;    // the screen's change the prompt's layer was last brought to
  };
  Interpreter& interpreter() { return interpreter_; }

 private:
  struct Drive {
    std::filesystem::path folder;  // canonical
    std::string current;  // "" for the root, else "\A\B" in upper case
  };
  struct Resolved;
  Resolved Resolve(std::string_view dos_path) const;
  static DirEntry EntryOf(const Resolved& r);  // of an existing path
  std::unique_ptr<DosFile> OpenAside(const Resolved& r, FileMode mode) const;
  // The folder that holds what `r` names, opened beneath its drive's root.
  Descriptor OpenHolder(const Resolved& r) const;
  char DriveLetterOf(std::string_view path) const;  // the path's drive, or the current one
  const Drive& DriveOf(char letter) const;  // err::kDeviceUnavailable when not mapped
  bool IsOpen(const std::filesystem::path& host) const;

  std::array<std::optional<Drive>, 26> drives_;
  char current_drive_ = 'C';
  std::array<std::unique_ptr<DosFile>, kMaxChannels + 1> channels_;
  std::map<std::string, std::string> environment_;
  uint64_t environment_changes_ = 0;
  std::vector<std::string> dos_emulator_;
  Interpreter interpreter_;
};

// DOS wildcard match of one name ("*.ZDI", "A?C"), case-insensitive, with DOS's 8.3 rules: the
// pattern and the name are compared in two parts, before and after the last dot; `?` matches
// any one character or the end of its part, `*` the rest of its part, and a pattern without a
// dot matches only names without an extension ("*.*" matches every name). Against an 8.3 name
// (and every name a listing gives is one) the pattern's parts are cut to 8 and 3 characters as
// DOS cuts a typed name; a longer name is matched by its full name under the same rules.
bool WildcardMatch(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view name);
// The device the last name of a path is, upper case and without its extension: "PRN" of
// "c:\\zef\\prn.txt"; "" when it is no device.
std::string DeviceBase(std::string_view path);
// The last name of a path is one of DOS's devices ("NUL", "c:\\zef\\con.txt").
bool IsDeviceName(std::string_view path);
// What a device of DeviceBase is on this machine: None for PRN, AUX, COM1-4 and LPT1-3, which
// it lacks (and for "").
FileDevice MachineDevice(std::string_view base);
// Whether a name is one DOS holds: a name part of 1 to 8 characters and an extension of up to 3,
// one dot at most, no blank.
bool Fits83(std::string_view name);
// A typed name cut as DOS cuts it: the name part (up to the first dot) to 8 characters, the
// extension to 3; "LONGFILENAME.TEXT" is "LONGFILE.TEX".
std::string CutTo83(std::string_view name);

}  // namespace zef
