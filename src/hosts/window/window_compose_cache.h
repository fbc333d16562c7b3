#pragma once
// Where libX11 keeps the keyboard's compose table once compiled. Opening the window's input method
// otherwise parses the locale's whole table (thousands of lines for a UTF-8 locale) at every start.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace zef {

// The environment as the program sees it: a variable's value, or null.
using EnvLookup = std::function<const char*(const char*)>;

// The folder to name in XCOMPOSECACHE, or nothing where libX11 has a cache already or would keep
// none: XCOMPOSECACHE set, a `~/.compose-cache` or the system's cache folder present, or a
// privileged process (libX11 keeps no cache for root or a set-id program).
std::optional<std::filesystem::path> ComposeCacheFolder(const EnvLookup& env, bool privileged,
                                                        const std::filesystem::path& system_cache);

// Makes that folder (for this user alone, as libX11 demands) and names it in XCOMPOSECACHE, before
// the window system is opened. Nothing changes where a step fails: the table is then parsed.
void UseComposeCache();

}  // namespace zef
