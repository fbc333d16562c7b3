#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs every one (or the TARGETs named: items, bmg, ...)
# for SECONDS (default 600), as many at once as half the cores allow (at most 8). Exits non-zero
# when any target found something; the inputs that did are kept in build-fuzz/findings/<target>/
# and the logs in build-fuzz/logs/.
set -u
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${ZEF_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZEF_FUZZ=ON -DZEF_TESTS=OFF \
  -DZEF_BENCH=OFF >/dev/null || exit 2
cmake --build "$build" -j4 >/dev/null || { cmake --build "$build" -j1; exit 2; }

# The drives live in memory where the system has a tmpfs: a file system on a disk makes every
# change an input makes (and its putting back) many times slower.
scratch_root=$build/scratch
if [[ -d /dev/shm && -w /dev/shm ]]; then scratch_root=/dev/shm/zef-fuzz-$(id -u)/$(basename "$root"); fi

# The longest input each target is given: past its buffer for the readers of long files.
max_len() {
  case $1 in
    items|bmg) echo 20000 ;;
    wav) echo 16384 ;;
    icon|zdi) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local target=$1
  local corpus=$build/corpus/$target findings=$build/findings/$target
  local work=$build/work/$target scratch=$scratch_root/$target
  # A target with a dictionary of its words (fuzz/<target>.dict) is given it.
  local dict=()
  [[ -f $here/$target.dict ]] && dict=(-dict="$here/$target.dict")
  # The command target's inputs may run to its longest at once, past its longest seed's length,
  # where libFuzzer would let them grow only slowly.
  local grow=()
  [[ $target == command ]] && grow=(-len_control=0)
  rm -rf "$work" "$scratch"
  mkdir -p "$corpus" "$findings" "$work" "$scratch" "$build/logs"
  # Each target runs in an empty folder of its own: a file that appears there is a finding.
  (cd "$work" && TMPDIR=$scratch timeout $((seconds + 300)) "$build/fuzz/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len="$(max_len "$target")" \
    -artifact_prefix="$findings/" -print_final_stats=1 "${grow[@]}" "${dict[@]}" \
    "$corpus" "$here/seeds/$target" \
    >"$build/logs/$target.log" 2>&1)
  echo $? >"$build/logs/$target.rc"
  rm -rf "$scratch"
}

cores=$(nproc)
parallel=$(((cores + 1) / 2))
((parallel > 8)) && parallel=8
((parallel < 1)) && parallel=1

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in "$here"/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

echo "fuzzing ${#targets[@]} targets for $seconds s each, $parallel at once"
running=0
for target in "${targets[@]}"; do
  if ((running >= parallel)); then
    wait -n
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
wait
# The scratch folders' own parents, once empty (the build folder is never empty).
rmdir "$scratch_root" "$(dirname "$scratch_root")" 2>/dev/null

status=0
for target in "${targets[@]}"; do
  rc=$(cat "$build/logs/$target.rc" 2>/dev/null || echo missing)
  found=$(find "$build/findings/$target" -type f | wc -l)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$')
  printf '%-10s exit %-3s runs %-9s findings %s\n' "$target" "$rc" "${runs:-?}" "$found"
  if [[ $rc != 0 || $found != 0 ]]; then status=1; fi
done
exit $status
