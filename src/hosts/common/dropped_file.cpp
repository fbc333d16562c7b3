/*
 * Copies a host file onto drive C: after a fixed order of checks: the source must be a regular
 * file, its name must give a DOS name, and its size must be within the limit and the drive's room.
 * Only then is the target opened and written block by block. Each refusal becomes a sentence in
 * the outcome, and a DosError raised while looking up, opening or writing the target ends there
 * too instead of reaching the caller.
 */
#include "hosts/common/dropped_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/errors.h"
#include "util/ascii_case.h"

namespace zef {

namespace fs = std::filesystem;

namespace {

// What DOS refuses in a name besides the control characters, and so what becomes "_".
constexpr std::string_view kRefused = "\"*?:<>|+=;,[]\\/";
constexpr std::array<std::string_view, 13> kDevices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",
                                                        "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                                        "LPT3", "LPT4", "CLOCK$"};

// The characters DOS can hold, one for each character of `text` (UTF-8): a character beyond
// ASCII is "_", a space or control character nothing.
std::string Holdable(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // UTF-8 continuation bytes are 0x80 to 0xBF, so a two-byte letter such as 0xC3 0xA9 gives one
    // "_", from its first byte.
    if (c >= 0x80 && c < 0xC0) continue;  // the rest of a character already made "_"
    if (c >= 0xC0 || kRefused.find(ch) != std::string_view::npos) {
      out += '_';
    } else if (c > 32 && c != 127) {
      out += UpperAscii(ch);
    }
  }
  return out;
}

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The shell's home as c:\zefdir.ini names it ("c:\zef"), or the root when it names no folder.
std::string HomeOf(const Dos& dos) {
  try {
    const auto file = dos.FindExisting("C:\\ZEFDIR.INI");
    if (!file) return "C:\\";
    std::ifstream in(*file, std::ios::binary);
    std::string line;
    bool after_mark = false;
    while (std::getline(in, line)) {
      // The file is read in binary, so this also takes off the carriage return that getline
      // leaves.
      line = Trimmed(line);
      if (after_mark && !line.empty()) {
        // Only the first non-blank line after the mark counts: if it is not a folder, the search
        // ends at the root.
        if (!dos.IsDirectory(line)) break;
        std::string home = dos.FullPath(line);
        if (home.back() != '\\') home += '\\';
        return home;
      }
      // Set after the test above, so the mark's own line is not taken for the folder.
      after_mark = after_mark || line == "[zefdir]";
    }
  } catch (const DosError&) {
    // a name DOS cannot resolve: the root, as for none
  }
  return "C:\\";
}

std::string Refused(const std::string& shown, const std::string& why) {
  return shown + " was not put on drive C: " + why + ".";
}

}  // namespace

DosName MakeDosName(std::string_view host_name) {
  const size_t dot = host_name.rfind('.');
  // Without a dot, npos makes this the whole name.
  std::string stem = Holdable(host_name.substr(0, dot));
  std::string extension = dot == std::string_view::npos ? "" : Holdable(host_name.substr(dot + 1));
  // Dots go before the cut, so that they use up none of the 8 characters: "my.long notes.text"
  // becomes MYLONGNO.TEX.
  stem.erase(std::remove(stem.begin(), stem.end(), '.'), stem.end());
  stem.resize(std::min<size_t>(stem.size(), 8));
  extension.resize(std::min<size_t>(extension.size(), 3));
  if (stem.empty()) return {"", "its name has nothing before the dot that DOS could keep"};
  // Compared without the extension, since DOS takes CON.TXT for the device as well.
  if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) {
    return {"", stem + " is the name of a DOS device"};
  }
  return {extension.empty() ? stem : stem + "." + extension, ""};
}

DropOutcome CopyDroppedFile(Dos& dos, const fs::path& source, uintmax_t max_bytes) {
  const std::string shown = source.filename().string();
  std::error_code error;
  if (fs::is_directory(source, error)) {
    return {false, "", Refused(shown, "because only files can go, not folders")};
  }
  if (!fs::is_regular_file(source, error)) {
    return {false, "", Refused(shown, "because it is not a file that can be read")};
  }
  const DosName name = MakeDosName(shown);
  if (!name.refusal.empty()) return {false, "", Refused(shown, "because " + name.refusal)};
  const uintmax_t size = fs::file_size(source, error);
  if (error) return {false, "", Refused(shown, "because it cannot be read: " + error.message())};
  if (size > max_bytes) {
    return {false, "", Refused(shown, "because it is " + std::to_string(size) +
                                          " bytes, more than the " + std::to_string(max_bytes) +
                                          " a DOS file can hold")};
  }
  std::string folder = HomeOf(dos);
  // MakeDosName has already made the name upper case, so note.zdi matches too.
  const bool item = name.name.size() > 4 && name.name.substr(name.name.size() - 4) == ".ZDI";
  if (item && dos.IsDirectory(folder + "DESKTOP")) folder += "DESKTOP\\";
  const std::string target = folder + name.name;
  bool replaces = false;
  try {
    const auto existing = dos.FindExisting(target);
    // The file being replaced gives its space back: with 3000 bytes free and an old file of 5000,
    // up to 8000 fit.
    const uintmax_t room = dos.FreeBytes('C') + (existing ? fs::file_size(*existing, error) : 0);
    if (size > room) {
      return {false, "", Refused(shown, "because it is " + std::to_string(size) +
                                            " bytes and drive C: has " + std::to_string(room) +
                                            " free")};
    }
    replaces = existing.has_value();
    std::ifstream in(source, std::ios::binary);
    const auto file = dos.OpenFile(target, FileMode::Output);
    std::vector<char> block(1 << 16);
    // The last, short block makes read fail but still has a count, so it is written: 150000 bytes
    // go as 65536, 65536 and 18928. The next read counts 0 and ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
      file->Write(std::string_view(block.data(), static_cast<size_t>(in.gcount())));
    }
    if (in.bad()) return {false, "", Refused(shown, "because it could not be read to its end")};
    file->Commit(true);
  } catch (const DosError& failure) {
    return {false, "", Refused(shown, "because DOS answered error " + std::to_string(failure.code))};
  }
  return {true, target,
          "Put " + shown + " on drive C: as " + target +
              (replaces ? ", in place of the file of that name." : ".")};
}

}  // namespace zef
