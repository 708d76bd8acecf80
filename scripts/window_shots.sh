#!/bin/sh
# Plays the game in a real window under Xvfb (software GL), once per level environment:
# menus, the level at three quality levels, an enemy close up, a firefight and a ragdoll
# (scripts/window_shots.txt). The pictures land in shots/, and each run prints its mean
# frame time inside the level. Needs a build (README) and the xvfb package
# (scripts/setup.sh). The seeds pick the environment: 2 Warehouse, 1 Courtyard, 3 Bunker.
set -e
cd "$(dirname "$0")/.."
mkdir -p shots
Xvfb :93 -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
script=$(mktemp)
trap 'kill $xvfb 2>/dev/null; rm -f "$script"' EXIT
sleep 1
for run in 2:warehouse 1:courtyard 3:bunker; do
  seed=${run%%:*}
  env=${run#*:}
  sed "s/@ENV@/$env/g" scripts/window_shots.txt > "$script"
  DISPLAY=:93 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    build/bin/vantorr --store :memory: --seed "$seed" --script "$script" 2>&1 | grep "mean frame time" || true
done
ls -l shots/*.png
