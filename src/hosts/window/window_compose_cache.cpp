/*
 * Chooses a folder for libX11's compose cache and announces it through the process's environment.
 * The choice merely reads variables and looks at folders; making the folder and setting the
 * variable come after it.
 */
#include "hosts/window/window_compose_cache.h"

#include <unistd.h>

#include <system_error>

namespace zef {

namespace fs = std::filesystem;

std::optional<fs::path> ComposeCacheFolder(const EnvLookup& env, bool privileged, const fs::path& system_cache) {
  if (privileged || env("XCOMPOSECACHE")) return std::nullopt;
  std::error_code ec;
  // With an error code given, a folder that cannot be examined counts as absent instead of
  // throwing.
  if (fs::is_directory(system_cache, ec)) return std::nullopt;
  const char* home = env("HOME");
  const bool home_known = home && fs::path(home).is_absolute();
  if (home_known && fs::is_directory(fs::path(home) / ".compose-cache", ec)) return std::nullopt;
  // A relative XDG_CACHE_HOME counts as unset.
  if (const char* cache = env("XDG_CACHE_HOME"); cache && fs::path(cache).is_absolute())
    return fs::path(cache) / "zef2" / "compose";
  if (home_known) return fs::path(home) / ".cache" / "zef2" / "compose";
  return std::nullopt;
}

void UseComposeCache() {
  const bool privileged = geteuid() == 0 || getuid() != geteuid() || getgid() != getegid();
  const auto folder = ComposeCacheFolder([](const char* name) { return std::getenv(name); }, privileged,
                                         "/var/cache/libx11/compose");
  if (!folder) return;
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (ec) return;
  // A folder that already existed keeps its old mode until this sets exactly 0700.
  fs::permissions(*folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return;
  // Set last, so the variable never names a folder that could not be prepared.
  setenv("XCOMPOSECACHE", folder->c_str(), 0);
}

}  // namespace zef
