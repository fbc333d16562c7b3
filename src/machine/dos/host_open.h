#pragma once
// Opening host files inside a drive so that no link can lead the open elsewhere: every folder on
// the way and the file itself are opened without following links, so a link put in the place of
// one fails instead of being followed.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zef {

// Opens `path` (free of links, and `root` or below it) with open(2)'s `flags`; -1 and errno on
// failure (ELOOP where a link stands in the way). The descriptor closes on exec.
int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode = 0666);

// The kernel walks beneath the root itself where it can (openat2), else the walk is made a
// folder at a time; tests turn the kernel's walk off to try the other.
void UseKernelWalk(bool use);

// The folder that holds `path` (below `root`), opened as OpenBeneath opens it, for acting on
// the entry by its name; -1 and errno on failure (EXDEV for the root itself).
int OpenHolderBeneath(const std::filesystem::path& root, const std::filesystem::path& path);

// Renames an entry between two opened folders; `replace` false: an entry that took the new name
// meanwhile stays, and the rename fails with EEXIST. -1 and errno on failure.
int RenameBetween(int from_folder, const std::string& from, int to_folder, const std::string& to,
                  bool replace);

// Flushes a descriptor to the disk; false when the host refused.
bool SyncDescriptor(int fd, const std::filesystem::path& what);

// Told of every file or folder flushed to the disk, after the flush; for tests.
void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer);

// What the two ways of opening share: `path` relative to `root` when it lies there or below (else
// nothing, with errno EXDEV), and the observer told of a flush.
std::optional<std::filesystem::path> BeneathRoot(const std::filesystem::path& root,
                                                 const std::filesystem::path& path);
void TellSynced(const std::filesystem::path& what);

}  // namespace zef
