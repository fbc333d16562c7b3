#pragma once
// A host file dropped on a host's screen, copied onto drive C: under the name DOS would give it:
// into the shell's home, or into its desktop folder for a desktop item. The page does the same
// in web/files.js, by the same rule.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zef {

class Dos;

// The largest file DOS holds (its sizes are 32-bit, signed where the shell reads them).
inline constexpr uintmax_t kMaxDosFileBytes = 0x7FFFFFFF;

// A host name made into a DOS name: spaces and control characters dropped, a character DOS
// cannot hold (another alphabet's letters among them) made "_", the extension what follows the
// last dot, the other dots dropped, upper case, the name cut to 8 characters and the extension to
// 3. `refusal` says, when it is not empty, why no DOS name could be made: "" or ".profile" has
// no name before the dot, "con.txt" is a device's.
struct DosName {
  std::string name;
  std::string refusal;
};
DosName MakeDosName(std::string_view host_name);

struct DropOutcome {
  bool copied = false;
  std::string dos_path;  // "C:\ZEF\DESKTOP\NOTE.ZDI" when copied
  std::string message;   // a sentence for the user, either way
};

// Copies `source` onto drive C: of `dos`, replacing a file of the same DOS name, when it fits:
// within `max_bytes` and the drive's free space. The home is the folder c:\zefdir.ini names; the
// drive's root when it names none.
DropOutcome CopyDroppedFile(Dos& dos, const std::filesystem::path& source,
                            uintmax_t max_bytes = kMaxDosFileBytes);

}  // namespace zef
