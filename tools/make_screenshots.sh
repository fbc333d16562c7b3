#!/usr/bin/env bash
# Makes the pictures of the user's guide from headless runs on a fresh copy of the sample disk,
# so they always show the shell as it is built: docs/desktop.png, menu.png, zdi.png, options.png
# and saver.png; and the program's icon, dist/zef-SIZE.png, from the Shapes item's icon.
# Usage: tools/make_screenshots.sh [ZEF_BINARY] (default build/zef; zef-bmg is taken from the
# tools folder beside it). The icon needs ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zef=$(realpath "${1:-$root/build/zef}")
[[ -x $zef ]] || { echo "make_screenshots: no program at $zef; build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot NAME SCRIPT: runs SCRIPT on its own copy of the disk and keeps its last screen as NAME.png.
shoot() {
  local name=$1 script=$2
  rm -rf "$work/disk"
  cp -r "$root/data" "$work/disk"
  printf '%b' "$script" >"$work/$name.txt"
  (cd "$work" && "$zef" --headless --drive C="$work/disk" --script "$work/$name.txt" \
    --screenshot "$root/docs/$name.png")
  echo "docs/$name.png"
}

mkdir -p "$root/docs"
shoot desktop 'wait 1\n'
# The File menu with the pointer resting on its one live item.
shoot menu 'wait 0.5\nclick 30 5\nwait 0.3\nmove 60 82\nwait 0.3\n'
shoot zdi 'wait 0.5\nclick 30 5\nwait 0.3\nclick 30 82\nwait 0.3\ntype desktop\\welcome.zdi\nkey Enter\nwait 1.5\n'
shoot options 'wait 0.5\nclick 130 5\nwait 0.3\nclick 150 23\nwait 0.5\n'
# The pointer in the top-right corner starts the saver at once.
shoot saver 'wait 0.5\nmove 639 0\nwait 2\n'

# The icon: the item's 20x20 block with a clear border of 2, scaled without smoothing.
bmg_tool=$(dirname "$zef")/tools/zef-bmg
awk '/^\[ENDICON\]/ { inside = 0 } inside { print } /^\[ICON\]/ { inside = 1 }' \
  "$root/data/zef/desktop/shapes.zdi" >"$work/icon.bmg"
"$bmg_tool" "$work/icon.bmg" -o "$work/icon.png"
for size in 24 48 96; do
  convert "$work/icon.png" -bordercolor none -border 2 -filter point -resize "${size}x${size}" \
    -strip "$root/dist/zef-$size.png"
  echo "dist/zef-$size.png"
done
