// Long scripted runs whose every output (screenshots, sound, port log, the settings left behind) is
// pinned by digest: a change that only moves code or speeds up a host must leave them all as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: a stable fingerprint of a file's bytes.
uint64_t Digest(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // The byte is mixed in before the multiplication, as FNV-1a requires. It is read as unsigned so
  // that values from 0x80 up are not sign-extended over the upper bits, and the product is meant
  // to wrap at 64 bits. Empty input gives the starting value.
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

// The digest of every file a run left in its folder, by name.
std::map<std::string, uint64_t> Outputs(const fs::path& dir) {
  // The map sorts by name, so the order in which the folder is listed does not matter.
  std::map<std::string, uint64_t> digests;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) digests[entry.path().filename().string()] = Digest(ReadBytes(entry.path()));
  return digests;
}

// Writes the entries in the form of the tables below, so that a failed run prints lines that can
// be compared with them or pasted in. Digests are not padded: one with a leading zero shows 15
// digits.
std::string Listing(const std::map<std::string, uint64_t>& digests) {
  std::ostringstream out;
  for (const auto& [name, digest] : digests) out << "      {\"" << name << "\", 0x" << std::hex << digest << "ull},\n";
  return out.str();
}

struct PinnedRun {
  const char* script;
  const char* settings;  // replaces zef2.ini's lines of the same keys
  // Compared as a whole, so an extra or absent file fails the test just as a changed digest does.
  std::map<std::string, uint64_t> outputs;
};

// Each key must already be in the ini: when it is not found, replace throws std::out_of_range.
std::string WithSettings(std::string ini, const std::string& lines) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // The key keeps its equals sign: "saver=snore" looks for "saver=".
    const std::string key = line.substr(0, line.find('=') + 1);
    const size_t at = ini.find(key);
    const size_t end = ini.find("\r\n", at);
    // The range stops before the line's CR LF, so the new line takes over the old ending.
    ini.replace(at, end - at, line);
  }
  return ini;
}

class PinnedRuns : public ::testing::TestWithParam<PinnedRun> {};

TEST_P(PinnedRuns, LeaveEveryOutputAsItWas) {
  const PinnedRun& run = GetParam();
  TempFolder dir;
  // The run may write to its disk, so it gets a copy and the pinned results start from the same
  // state.
  const fs::path disk = CopySampleDisk(dir / "disk");
  const fs::path ini = disk / "zef" / "zef2.ini";
  WriteBytes(ini, WithSettings(ReadBytes(ini), run.settings));
  const fs::path out = dir / "out";
  fs::create_directory(out);
  // The run starts in the out folder, so the relative output names here and those of the script's
  // shots land where Outputs looks.
  const Finished f = RunZef({"--headless", "--drive", "C=" + disk.string(), "--script",
                             std::string(ZEF_TEST_SCRIPTS "/") + run.script, "--screenshot", "end.png",
                             "--audio-out", "sound.wav", "--port-log", "ports.log"},
                            {}, out);
  ASSERT_EQ(f.status, 0) << f.err;
  // Copied after the run, so the digest covers the settings as the program left them.
  fs::copy_file(ini, out / "zef2.ini");
  const auto outputs = Outputs(out);
  EXPECT_EQ(outputs, run.outputs) << "now:\n" << Listing(outputs);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PinnedRuns,
    ::testing::Values(
        PinnedRun{"tour.txt", "", {
         {"after-dos.png", 0xca74e076efcf53b1ull},
         {"back.png", 0x71f23a4e3e7aeadeull},
         {"calculator.png", 0x1c9ae4b07a48a75aull},
         {"chime.png", 0x72ad3300b003493ull},
         {"desk.png", 0xe2656d73b75761ull},
         {"end.png", 0xc181fdc10ae7e6d6ull},
         {"file.png", 0xc2d2abe027565118ull},
         {"gallery.png", 0x7f3dd7445c45862dull},
         {"hills.png", 0x7b89b8d4088ab5a8ull},
         {"options.png", 0xa6bd8fbe46f13c99ull},
         {"ports.log", 0xc8f7863d0b50c2b1ull},
         {"prompt.txt", 0x31def864bb7ab984ull},
         {"saver.png", 0x217a239e86a8e672ull},
         {"sound.wav", 0x38a710ff1dd6ca77ull},
         {"textedit.png", 0xc0650b7da4ce44ebull},
         {"welcome.png", 0x67b91363a4f9445aull},
         {"zef2.ini", 0x9416c9c79483bf19ull},
        }},
        PinnedRun{"snore.txt", "saver=snore\nblanktime=10", {
         {"about.png", 0x5904a074b77fda65ull},
         {"box.png", 0xb823c781f8a25afaull},
         {"end.png", 0x6c5bedeca9727750ull},
         {"ports.log", 0xbd93447ccf05a0ffull},
         {"printer.png", 0x1dfaa24bde471cafull},
         {"rebooted.png", 0x6c5bedeca9727750ull},
         {"snore.png", 0xe31f5c2dc6e7eb9cull},
         {"sound.wav", 0xc6ada79b68c29102ull},
         {"woken.png", 0x7e90807156c5b279ull},
         {"zef2.ini", 0x60107ff862b91811ull},
        }}),
    [](const ::testing::TestParamInfo<PinnedRun>& run) {
      // Test names may not contain a dot, so "tour.txt" becomes "tour".
      const std::string script = run.param.script;
      return script.substr(0, script.find('.'));
    });

}  // namespace
}  // namespace zef::test
