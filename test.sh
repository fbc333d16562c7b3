#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing, then builds twice (plainly, and
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source ./run.sh

install_missing "${build_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev libx11-dev \
  xvfb xdotool evilwm imagemagick sox man-db
jobs=$(nproc)

cmake -S . -B build -DZEF_TESTS=ON -DZEF_BENCH=ON -DZEF_SANITIZE=OFF >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DZEF_TESTS=ON -DZEF_BENCH=OFF -DZEF_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")

echo "All tests passed, in the plain build and under the sanitizers."
