#include "machine/dos/withheld_variables.h"

#include <algorithm>
#include <iterator>

namespace zef {

namespace {

constexpr WithheldVariable kWithheld[] = {
    // What glibc itself removes before a set-user-ID program runs: the dynamic loader loads,
    // audits or logs what they name, the C library reads modules, tables or settings from there.
    {"LD_", true},
    {"GLIBC_TUNABLES", false},
    {"MALLOC_", true},
    {"GCONV_PATH", false},
    {"GETCONF_DIR", false},
    {"HOSTALIASES", false},
    {"LOCALDOMAIN", false},
    {"LOCPATH", false},
    {"NIS_PATH", false},
    {"NLSPATH", false},
    {"RESOLV_HOST_CONF", false},
    {"RES_OPTIONS", false},
    {"TMPDIR", false},
    {"TZDIR", false},
    // What a host shell runs or reads at its start.
    {"BASH_ENV", false},
    {"BASH_FUNC_", true},
    {"BASHOPTS", false},
    {"CDPATH", false},
    {"ENV", false},
    {"IFS", false},
    {"PS4", false},
    {"SHELLOPTS", false},
    {"ZDOTDIR", false},
    // The common interpreters' start-up hooks, which load options, modules or code: every
    // variable of Python, Perl, Ruby and Node.js, since new ones keep coming.
    {"PYTHON", true},
    {"PERL", true},
    {"RUBY", true},
    {"NODE_", true},
    // The same for Java, Lua, PHP and Tcl.
    {"JAVA_TOOL_OPTIONS", false},
    {"JDK_JAVA_OPTIONS", false},
    {"_JAVA_OPTIONS", false},
    {"LUA_", true},
    {"PHPRC", false},
    {"PHP_INI_SCAN_DIR", false},
    {"TCLLIBPATH", false},
    // Where the host's programs and the person's files are: the host's own values are passed.
    {"PATH", false},
    {"HOME", false},
};

}  // namespace

std::span<const WithheldVariable> WithheldVariables() { return kWithheld; }

bool IsWithheld(std::string_view name) {
  return std::any_of(std::begin(kWithheld), std::end(kWithheld), [name](const WithheldVariable& v) {
    return v.prefix ? name.starts_with(v.name) : name == v.name;
  });
}

}  // namespace zef
