#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing, then builds plainly and with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test in both builds, and builds
# the program as a user's Release build would.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source ./run.sh

# The program's packages, the tests' and the page's, in one go. npm comes with some builds of
# Node.js; Debian's own is a package of its own.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool evilwm imagemagick sox man-db dosbox
  libspeechd2 emscripten node-jszip esbuild chromium-headless-shell nodejs)
command -v npm >/dev/null || test_packages+=(npm)
install_missing "${build_packages[@]}" "${test_packages[@]}"
check_build_folders build build-sanitize build-release build-web
# Debian 12's Node.js is 18; the page's tests and measurements keep to what it has.
node_major=$(node -p 'process.versions.node.split(".")[0]')
if ((node_major < 18)); then
  echo "The browser tests need Node.js 18 or newer; $(command -v node) is $(node --version)." >&2
  exit 1
fi
echo "The browser tests run on Node.js $(node --version) ($(command -v node))."
jobs=$(nproc)

# The tests' builds: RelWithDebInfo, and Debug with the sanitizers; warnings are errors in both.
cmake -S . -B build -DZEF_WERROR=ON -DZEF_TESTS=ON -DZEF_BENCH=ON -DZEF_SANITIZE=OFF >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZEF_WERROR=ON -DZEF_TESTS=ON -DZEF_BENCH=OFF \
  -DZEF_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")

# A user's Release build: the program and the tools alone, with none of the tests' packages in
# sight, and still no warning.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZEF_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build-release -j"$jobs"

# The page, in a real browser, against the plain build's headless shell.
export NODE_PATH=/usr/share/nodejs
# The page's DOS emulator, as web/package-lock.json pins it, goes beside the page.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
emcmake cmake -S . -B build-web -DZEF_WERROR=ON >/dev/null
cmake --build build-web -j"$jobs"
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
ZEF_BINARY="$PWD/build/zef" node --test --test-concurrency=1 web/test/*.test.mjs

echo "All tests passed, in the plain build, under the sanitizers and in the browser; the Release build builds."
