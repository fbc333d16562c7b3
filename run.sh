#!/usr/bin/env bash
# Installs what the build needs when it is missing, builds the program and starts the shell in a
# window on your own copy of the sample disk. Options go on to the program (see --help).
set -euo pipefail

# Installs those of the given Debian packages that are not installed yet.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev)

main() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  install_missing "${build_packages[@]}"
  cmake -S "$here" -B "$here/build" -DZEF_TESTS=OFF -DZEF_BENCH=OFF >/dev/null
  cmake --build "$here/build" --target zef -j"$(nproc)"
  # Screenshots and recordings land in ./capture, where you started it.
  exec "$here/build/zef" "$@"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then main "$@"; fi
