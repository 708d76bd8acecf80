#!/bin/sh
# The window's mean frame time inside the shipped level (seed 2, Warehouse) on software GL
# under Xvfb, for several builds and quality levels run at the same time, so that the
# load of a shared machine weighs on all of them alike:
#
#   sh scripts/frame_cost.sh [-f FRAMES] [-s SEED] TREE:QUALITY...
#
# TREE is a checkout with a build (build/bin/vantorr beside its content/); each
# TREE:QUALITY pair is one run, with the quality chosen in the menus so that every frame
# of the level is drawn at it; FRAMES (20) frames are drawn after the 3 s break card that
# opens the level. Prints one line per run: the tree, the quality and the front's own
# "mean frame time ... in a level". KEEP=1 keeps the runs' logs (the folder is printed).
set -e
frames=20
seed=2
while getopts f:s: opt; do
  case $opt in
    f) frames=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: frame_cost.sh [-f FRAMES] [-s SEED] TREE:QUALITY..." >&2; exit 2; }
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x720x24
trap 'stop_xvfb; [ -n "$KEEP" ] || rm -rf "$work"' EXIT
[ -z "$KEEP" ] || echo "logs in $work"
i=0
runs=""
for run in "$@"; do
  tree=${run%:*}
  quality=${run##*:}
  i=$((i + 1))
  cat > "$work/$i.txt" <<EOF
set string AutoFire False
boot
frames 30
quality $quality
press Menu/Privacy/Card/Accept
frames 20
press Menu/Main/Play
wait 6
press Menu/GunSelection/Play
wait 1
press Menu/LevelChoice/Maps/Map0
wait 1
press Menu/LevelChoice/MapLevels/Map0/Buttons/Level1
until-scene GamePlay 600
wait 4
frames $frames
quit
EOF
  (cd "$tree" && DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    build/bin/vantorr --store :memory: --seed "$seed" --script "$work/$i.txt" >"$work/$i.log" 2>&1 || true) &
  runs="$runs $!"
done
for p in $runs; do wait "$p"; done
i=0
for run in "$@"; do
  i=$((i + 1))
  printf '%s quality %s: %s\n' "${run%:*}" "${run##*:}" \
    "$(grep -o 'mean frame time.*' "$work/$i.log" || echo 'no frame time (the run failed)')"
done
