// The desktop on the sample disk, and a full-screen picture, each against reading the bytes of
// the files it opens through DOS channels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/shell_state.h"
#include "features/desktop/desktop.h"
#include "gfx/bmg.h"
#include "hosts/rig/headless_rig.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample disk as drive C:, with the settings read as at start-up.
struct SampleDisk : zef::HeadlessRig {
  SampleDisk() : shell(FreshShell()) {
    fs::copy(ZEF_SAMPLE_DISK, disk, fs::copy_options::recursive);
    zef::ReadSettings();
  }
  zef::ShellState& shell;
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

unsigned ReadBytes(const std::vector<std::string>& names) {
  zef::Dos& dos = zef::M().dos;
  unsigned sum = 0;
  for (const std::string& name : names) {
    dos.Open(name, zef::FileMode::Input, 1);
    zef::DosFile& file = dos.File(1);
    for (int byte; (byte = file.Get()) >= 0;) sum += static_cast<unsigned>(byte);
    dos.Close(1);
  }
  return sum;
}

void BM_DrawDesktop(benchmark::State& state) {
  SampleDisk rig;
  for (auto _ : state) zef::DrawDesktop();
}
BENCHMARK(BM_DrawDesktop)->Unit(benchmark::kMicrosecond);

// What DrawDesktop opens: the wallpaper, the system button, both listings, each item twice (name,
// then picture) and the default picture for each item without one.
void BM_ReadDesktopFiles(benchmark::State& state) {
  SampleDisk rig;
  const std::string wallpaper = zef::WithBmgExtension(rig.shell.settings.background);
  std::vector<std::string> names = {wallpaper, "ibutton.bmg", "dir.txt", "tree.txt"};
  std::ofstream listing(rig.disk / "zef/dir.txt", std::ios::binary);
  for (const auto& entry : fs::directory_iterator(rig.disk / "zef/desktop")) {
    const std::string name = entry.path().filename().string();
    listing << name << "\r\n";
    names.insert(names.end(), 2, "desktop\\" + name);
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (Lower(bytes).find("[icon]") == std::string::npos) names.push_back("system\\unknown.bmg");
  }
  listing.close();
  std::ofstream(rig.disk / "zef/tree.txt", std::ios::binary).flush();
  for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(names));
}
BENCHMARK(BM_ReadDesktopFiles)->Unit(benchmark::kMicrosecond);

// A whole screen of pixels in bands and blocks of all 16 colours and the clear value, as drawn
// pictures are: runs of a colour, one and two digits mixed.
struct FullScreenPicture : SampleDisk {
  FullScreenPicture() {
    std::ofstream out(disk / "zef/screen.bmg", std::ios::binary);
    out << zef::kScreenWidth << "," << zef::kScreenHeight << "\r\n";
    for (int r = 0; r < zef::kScreenHeight; ++r) {
      for (int c = 0; c < zef::kScreenWidth; ++c)
        out << (c / 8 + r / 6) % 17 << (c + 1 < zef::kScreenWidth ? "," : "\r\n");
    }
  }
};

void BM_DrawBmgFullScreen(benchmark::State& state) {
  FullScreenPicture rig;
  for (auto _ : state) zef::DrawBmg("screen.bmg", -1, -1);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * zef::kScreenWidth * zef::kScreenHeight);
}
BENCHMARK(BM_DrawBmgFullScreen)->Unit(benchmark::kMillisecond);

void BM_ReadFullScreenBytes(benchmark::State& state) {
  FullScreenPicture rig;
  for (auto _ : state) benchmark::DoNotOptimize(ReadBytes({"screen.bmg"}));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * zef::kScreenWidth * zef::kScreenHeight);
}
BENCHMARK(BM_ReadFullScreenBytes)->Unit(benchmark::kMillisecond);

}  // namespace
