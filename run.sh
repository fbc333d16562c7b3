#!/usr/bin/env bash
# Installs what the build needs when it is missing, builds the program and starts the shell in a
# window on your own copy of the sample disk. Options go on to the program (see --help).
set -euo pipefail

# How long to wait for another package manager (an install in another terminal, unattended
# upgrades) to let go of its lock, and how often to look again; in seconds.
: "${ZEF_LOCK_WAIT:=600}" "${ZEF_LOCK_POLL:=5}"

# Runs apt-get, as root, again and again while all it says is that another package manager holds
# the lock, up to ZEF_LOCK_WAIT seconds. Its messages are in English so that this can be told.
apt_get_waiting() {
  local sudo=() errors status waited=0 deadline=$((SECONDS + ZEF_LOCK_WAIT))
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  errors=$(mktemp)
  while :; do
    status=0
    "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
    ((status != 0)) && grep -q 'Could not get lock' "$errors" || break
    ((waited++)) || echo "Another package manager holds its lock; waiting up to ${ZEF_LOCK_WAIT} s for it to finish..." >&2
    ((SECONDS < deadline)) || break
    sleep "$ZEF_LOCK_POLL"
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

# Installs those of the given Debian packages that are not installed yet.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "There is no sudo to install them with. Install them as root (su asks for root's password):" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    echo "then run this again." >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  apt_get_waiting update
  apt_get_waiting install -y --no-install-recommends "${missing[@]}"
}

build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev libx11-dev)
# What the window runs real DOS programs in.
run_packages=(dosbox)

# Ends, saying how to mend it, when one of these build folders holds files that are not the
# user's, which the build could not write: what an earlier run as root leaves behind.
check_build_folders() {
  local folder stranger owner mend
  [[ $(id -u) -eq 0 ]] && return 0
  for folder in "$@"; do
    [[ -e $folder ]] || continue
    stranger=$(find "$folder" ! -user "$(id -u)" -print -quit 2>/dev/null || true)
    [[ -n $stranger ]] || continue
    owner=$(stat -c %U "$stranger" 2>/dev/null || echo another user)
    mend="chown -R $(id -un):$(id -gn) $(printf %q "$folder")"
    echo "The build folder $folder holds files that belong to $owner (such as $stranger), left by a run" >&2
    echo "as $owner; this build cannot write them. Make them yours, as root, then run this again:" >&2
    if command -v sudo >/dev/null; then echo "  sudo $mend" >&2; else echo "  su -c '$mend'" >&2; fi
    exit 1
  done
}

main() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  install_missing "${build_packages[@]}" "${run_packages[@]}"
  check_build_folders "$here/build"
  cmake -S "$here" -B "$here/build" -DZEF_TESTS=OFF -DZEF_BENCH=OFF >/dev/null
  cmake --build "$here/build" --target zef -j"$(nproc)"
  # Screenshots and recordings land in ./capture, where you started it.
  exec "$here/build/zef" "$@"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then main "$@"; fi
