#!/usr/bin/env bash
# The window's cost side by side with a peer under a virtual X server, in one run, alternating:
# launch to each program's own complete screen (the picture it settles on, not a splash before
# it), processor share and wakeups a second idle (and, for the shell, idle again after its menu
# sound), processor share under a pointer moved every 10 ms within the window, peak resident
# memory; then a headless hour of waiting on the desktop. The peer is Debian's dosbox running a
# small program of ours that fills the screen, shows the mouse pointer and polls it, as the shell
# does; its mouse is not locked to its window, so that its guest sees the moves as ours does.
#
#   bench/window_vs_peer.sh [ROUNDS]     (default 5)
#   BASELINE=/path/to/older/zef bench/window_vs_peer.sh   also measures that build, alternating
#   JOBS=4 bench/window_vs_peer.sh       builds with 4 jobs (default: one a processor)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/run.sh"
install_missing "${build_packages[@]}" libx11-dev xvfb xdotool dosbox
rounds=${1:-5}
cmake -S "$here" -B "$here/build" >/dev/null
cmake --build "$here/build" --target zef -j"${JOBS:-$(nproc)}" >/dev/null
zef=$here/build/zef

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Both programs run as a person runs them, not as root: libX11 keeps no compiled compose table
# for root, so that every start as root parses the locale's whole table anew.
person=()
mkdir -p "$work/home"
if [[ $EUID == 0 ]]; then
  id -u zef-bench >/dev/null 2>&1 || useradd --no-create-home --home-dir /nonexistent zef-bench
  chmod 755 "$work"
  person=(runuser -u zef-bench -- env HOME="$work/home")
fi
g++ -O2 -o "$work/first_frame" "$here/bench/window/first_frame.cpp" -lX11

# The peer's guest: EGA mode 10h on a blue background, mouse reset and shown, then int 33h
# function 3 until a key.
mkdir -p "$work/dos"
printf '\xB8\x10\x00\xCD\x10\xB4\x0B\xB7\x00\xB3\x01\xCD\x10\x31\xC0\xCD\x33\xB8\x01\x00\xCD\x33\xB8\x03\x00\xCD\x33\xB4\x01\xCD\x16\x74\xF5\xC3' \
  >"$work/dos/POLL.COM"
cat >"$work/peer.conf" <<CONF
[sdl]
output=surface
autolock=false
[autoexec]
mount c "$work/dos"
c:
POLL.COM
exit
CONF
cp -r "$here/data" "$work/disk"
# Saver off, so that an idle desktop stays idle.
sed -i 's/^blanktime=.*/blanktime=0/; s/^hotcorner=.*/hotcorner=0/' "$work/disk/zef/zef2.ini"
[[ ${#person[@]} == 0 ]] || chown -R zef-bench "$work/disk" "$work/dos" "$work/home"

# A display of its own, the first one free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Processor time of a process's threads so far, in nanoseconds: the scheduler's own count, finer
# than the clock ticks of /proc/PID/stat, which cannot tell 0.1 % from 0.3 % in a few seconds.
ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f", n}'; }
# The processor share of a process over a span, in per cent of one core.
share() {
  local pid=$1 seconds=$2 c0 c1 t0 t1
  c0=$(ticks "$pid"); t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(ticks "$pid"); t1=$(date +%s%N)
  echo "($c1 - $c0) * 100 / ($t1 - $t0)" | bc -l
}
# Wakeups of a process's threads so far (their context switches).
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'; }
# The processor share and the wakeups a second of a process over a span.
idle() {
  local pid=$1 seconds=$2 s0 s1 t0 t1
  s0=$(switches "$pid"); t0=$(date +%s%N)
  results[$3.idle]+=" $(share "$pid" "$seconds")"
  s1=$(switches "$pid"); t1=$(date +%s%N)
  results[$3.wakeups]+=" $(echo "($s1 - $s0) / (($t1 - $t0) / 1000000000)" | bc -l)"
}
# The pointer moved every 10 ms for 5 s in circles within the window, whatever its size.
moves() {
  local window=$1 WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  awk -v w="$window" -v width="$WIDTH" -v height="$HEIGHT" 'BEGIN { for (i = 0; i < 500; i++)
    printf "mousemove --window %s %d %d sleep 0.01\n", w, width * (0.5 + 0.4 * cos(i / 15)), height * (0.5 + 0.4 * sin(i / 15)) }'
}

declare -A results
measure() {
  local name=$1 title=$2; shift 2
  local out ms pid window xs0 xs1 c0 c1 t0 t1
  out=$("${person[@]}" "$work/first_frame" 1000 "$@")
  ms=${out% *}; pid=${out#* }
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "$title" 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.05
  done
  sleep 2  # past the start-up
  results[$name.first]+=" $ms"
  idle "$pid" 5 "$name"
  if [[ $name != peer ]]; then
    # The menu sound: a click on the first menu's title, the menu closed again, then a rest.
    xdotool mousemove --window "$window" 30 7 click 1 sleep 0.5 key Escape
    sleep 2
    idle "$pid" 5 "$name.sound"
  fi
  moves "$window" >"$work/moves"
  xs0=$(ticks "$xvfb_pid"); c0=$(ticks "$pid"); t0=$(date +%s%N)
  xdotool - <"$work/moves"
  c1=$(ticks "$pid"); xs1=$(ticks "$xvfb_pid"); t1=$(date +%s%N)
  results[$name.moving]+=" $(echo "($c1 - $c0) * 100 / ($t1 - $t0)" | bc -l)"
  results[$name.xserver]+=" $(echo "($xs1 - $xs0) * 100 / ($t1 - $t0)" | bc -l)"
  results[$name.rss]+=" $(awk '/VmHWM/ {print $2 / 1024}' "/proc/$pid/status")"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 0.5
}

for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  measure zef '^Zef 2$' "$zef" --drive "C=$work/disk"
  [[ -z ${BASELINE:-} ]] || measure base '^Zef 2$' "$BASELINE" --drive "C=$work/disk"
  measure peer 'DOSBox' dosbox -conf "$work/peer.conf" -noconsole
done

# min and median of a list of numbers
stats() { tr ' ' '\n' | { grep -v '^$' || true; } | sort -g | awk -v digits="${1:-1}" '{v[NR] = $1} END {
  if (NR == 0) { printf "-"; exit }
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.*f / %.*f", digits, v[1], digits, m }'; }
columns=(zef)
[[ -z ${BASELINE:-} ]] || columns+=(base)
columns+=(peer)
printf '\n%-50s' "figure (min / median of $rounds)"
printf ' %-18s' "${columns[@]/peer/peer (dosbox)}"
printf '\n'
for figure in "first:launch to complete screen (ms)" "idle:processor share, idle (%)" \
  "wakeups:wakeups a second, idle" "sound.idle:processor share, idle after a sound (%)" \
  "sound.wakeups:wakeups a second, idle after a sound" "moving:processor share, pointer moving (%)" \
  "xserver:X server share meanwhile (%)" "rss:peak resident memory (MB)"; do
  key=${figure%%:*}
  printf '%-50s' "${figure#*:}"
  for column in "${columns[@]}"; do printf ' %-18s' "$(stats 2 <<<"${results[$column.$key]:-}")"; done
  printf '\n'
done

# The headless hour on the desktop, saver off.
printf 'wait 3600\n' >"$work/hour.txt"
hour() {
  local binary=$1 times=()
  for _ in $(seq "$rounds"); do
    local t0 t1
    t0=$(date +%s%N)
    "${person[@]}" "$binary" --headless --drive "C=$work/disk" --script "$work/hour.txt" --screenshot "$work/home/hour.png"
    t1=$(date +%s%N)
    times+=("$(echo "($t1 - $t0) / 1000000000" | bc -l)")
  done
  echo "${times[*]}" | stats 2
}
printf '%-50s %-18s\n' "headless wait 3600 (s)" "$(hour "$zef")"
if [[ -n ${BASELINE:-} ]]; then
  printf '%-50s %-18s\n' "headless wait 3600, baseline build (s)" "$(hour "$BASELINE")"
fi
