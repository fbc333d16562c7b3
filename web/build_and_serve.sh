#!/usr/bin/env bash
# Builds the page (installing Debian's emscripten when it is missing) and serves it on 127.0.0.1.
# Usage: web/build_and_serve.sh [PORT]   (default 8080; 0 takes any free port)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/run.sh"
install_missing emscripten nodejs node-jszip esbuild
command -v npm >/dev/null || install_missing npm
# The page's DOS emulator (the npm package emulators, as web/package-lock.json pins it).
(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
check_build_folders "$root/build-web"
# emcc runs its JavaScript tools with the node on PATH, which must see Debian's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build-web" >/dev/null
cmake --build "$root/build-web" -j"$(nproc)"
exec node "$root/web/static_server.mjs" "$root/build-web/page" "${1:-8080}"
