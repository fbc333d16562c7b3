#pragma once
// DOS as the shell sees it: drives mapped onto host folders, file channels, the environment, the
// command interpreter and the speaker service.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/file.h"

namespace zef {

inline constexpr int kMaxChannels = 255;

class Dos {
 public:
  Dos();
  ~Dos();

  // Drives: each letter is a host folder. Paths never leave the folder of their drive.
  void MapDrive(char letter, const std::filesystem::path& folder);
  bool HasDrive(char letter) const;
  char current_drive() const { return current_drive_; }
  void SetCurrentDrive(char letter);           // 68 when the drive is not mapped
  std::string CurrentDirectory(char letter) const;  // "\ZEF", upper case, from the root
  void ChDir(std::string_view path);           // 76 when the directory does not exist
  void MkDir(std::string_view path);
  void RmDir(std::string_view path);

  // The host file a DOS path names, matched case-insensitively component by component. For a
  // missing last component the path it would be created under (the name as typed, lower case).
  // Errors: 64 bad name, 76 path not found, 68 no such drive.
  std::filesystem::path HostPath(std::string_view dos_path) const;
  std::optional<std::filesystem::path> FindExisting(std::string_view dos_path) const;

  // Files.
  int FreeFile() const;  // lowest free channel; 67 when none
  void Open(std::string_view name, FileMode mode, int channel);
  void Close(int channel);
  void CloseAll();
  bool Eof(int channel);
  DosFile& File(int channel);  // 52 when the channel is not open
  void Kill(std::string_view pattern);  // delete with wildcards; 53 when nothing matches
  void Rename(std::string_view from, std::string_view to);  // replaces an existing target

  // The environment (names in upper case).
  std::string Environ(std::string_view name) const;
  void SetEnviron(std::string_view name, std::string_view value);  // an empty value removes it
  const std::map<std::string, std::string>& environment() const { return environment_; }

  // The command interpreter that COMSPEC names: runs one command line and returns when it ends;
  // an empty line runs it interactively until EXIT.
  void Shell(std::string_view command_line);

 private:
  struct Drive {
    std::filesystem::path folder;
    std::string current;  // "" for the root, else "\A\B" in upper case
  };
  std::array<std::optional<Drive>, 26> drives_;
  char current_drive_ = 'C';
  std::array<std::unique_ptr<DosFile>, kMaxChannels + 1> channels_;
  std::map<std::string, std::string> environment_;
};

// DOS wildcard match of one name ("*.ZDI", "A?C"), case-insensitive, with DOS's 8.3 rules.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace zef
