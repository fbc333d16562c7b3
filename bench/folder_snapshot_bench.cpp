// Putting a fuzz target's drive back after one change: a drive of two folders with twenty files
// each and a folder deep down, in memory where the system has a tmpfs (as the fuzz drives are),
// and one change an input commonly makes before each Restore.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "hosts/rig/folder_snapshot.h"
#include "hosts/rig/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

fs::path InMemory() { return ::access("/dev/shm", W_OK | X_OK) == 0 ? fs::path("/dev/shm") : fs::path(); }

void PutBack(benchmark::State& state, const std::function<void(const fs::path&)>& change) {
  const zef::ScratchFolder scratch("zef-snapshot-bench-", InMemory());
  const fs::path drive = scratch / "c";
  fs::create_directories(drive / "zef" / "desktop" / "deep");
  for (int n = 0; n < 20; ++n) {
    Write(drive / ("f" + std::to_string(n) + ".txt"), std::string(200, 'x'));
    Write(drive / "zef" / ("z" + std::to_string(n) + ".ini"), std::string(200, 'y'));
    Write(drive / "zef" / "desktop" / ("d" + std::to_string(n) + ".zdi"), std::string(2000, 'z'));
  }
  zef::FolderSnapshot snapshot(drive);
  for (auto _ : state) {
    change(drive);
    benchmark::DoNotOptimize(snapshot.Restore());
  }
}

// The first file made: every other entry of the folder comes after it.
void BM_RestoreAfterAFileWritten(benchmark::State& state) {
  PutBack(state, [](const fs::path& drive) { Write(drive / "f0.txt", "changed"); });
}
BENCHMARK(BM_RestoreAfterAFileWritten);

void BM_RestoreAfterAFileDeleted(benchmark::State& state) {
  PutBack(state, [](const fs::path& drive) { fs::remove(drive / "f0.txt"); });
}
BENCHMARK(BM_RestoreAfterAFileDeleted);

void BM_RestoreAfterANewFile(benchmark::State& state) {
  PutBack(state, [](const fs::path& drive) { Write(drive / "new.txt", "new"); });
}
BENCHMARK(BM_RestoreAfterANewFile);

}  // namespace
