#!/bin/sh
# Screenshots of the menus, the store, the settings and a level (with its touch
# controls, completion and failed panels) on three phone screens under Xvfb: a long
# phone with cut-outs left and right, a small 16:9 one and a 4:3 tablet. The pictures
# land in shots/screens/<screen>/, the `controls` lines of each picture (after an "== NAME" line) in controls.txt beside them.
set -e
cd "$(dirname "$0")/.."
. "$(dirname "$0")/xvfb.sh"
start_xvfb 2600x1700x24
script=$(mktemp)
trap 'stop_xvfb; rm -f "$script"' EXIT
for run in "2400x1080 400 90,0,90,0" "1280x720 270 0,0,0,0" "2048x1536 264 0,0,0,0"; do
  set -- $run
  dir=shots/screens/$1
  mkdir -p "$dir"
  sed "s|@DIR@|$dir|g" scripts/screen_shots.txt > "$script"
  DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    build/bin/vantorr --store :memory: --seed 2 --touch --size "$1" --dpi "$2" --safe-area "$3" --script "$script" \
    2>/dev/null | grep -v '^\[' > "$dir/controls.txt" || true
done
ls -l shots/screens/*/*.png
