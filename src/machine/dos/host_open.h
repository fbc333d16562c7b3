#pragma once
// Opening host files inside a drive so that no link can lead the open elsewhere: every folder on
// the way and the file itself are opened without following links, so a link put in the place of
// one fails instead of being followed.
#include <filesystem>
#include <functional>
#include <optional>

namespace zef {

// Opens `path` (free of links, and `root` or below it) with open(2)'s `flags`; -1 and errno on
// failure (ELOOP where a link stands in the way). The descriptor closes on exec.
int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                unsigned mode = 0666);

// Flushes a descriptor, or a folder by its path, to the disk; false when the host refused.
bool SyncDescriptor(int fd, const std::filesystem::path& what);
bool SyncFolder(const std::filesystem::path& folder);

// Told of every file or folder flushed to the disk, after the flush; for tests.
void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer);

// What the two ways of opening share: `path` relative to `root` when it lies there or below (else
// nothing, with errno EXDEV), and the observer told of a flush.
std::optional<std::filesystem::path> BeneathRoot(const std::filesystem::path& root,
                                                 const std::filesystem::path& path);
void TellSynced(const std::filesystem::path& what);

}  // namespace zef
