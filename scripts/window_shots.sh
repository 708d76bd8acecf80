#!/bin/sh
# Plays the game in a real window under Xvfb (software GL), once per level environment:
# menus, the level at three quality levels, an enemy close up, a firefight and a ragdoll
# (scripts/window_shots.txt). The pictures land in shots/, and each run prints its mean
# frame time inside the level, the GL context it got and its GL error count. Needs a build
# (README) and the xvfb package (scripts/setup.sh). The seeds pick the environment:
# 2 Warehouse, 1 Courtyard, 3 Bunker.
#
# `sh scripts/window_shots.sh --gles` does the same through OpenGL ES 3.0, the phone's API
# (Mesa's, held to 3.0 by MESA_GLES_VERSION_OVERRIDE), into shots/gles/, and fails unless
# every run got an ES 3.0 context and logged "GL errors: 0".
set -e
cd "$(dirname "$0")/.."
api=""
out=shots
if [ "$1" = "--gles" ]; then
  api=--gles
  out=shots/gles
fi
mkdir -p "$out"
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x720x24
script=$(mktemp)
log=$(mktemp)
trap 'stop_xvfb; rm -f "$script" "$log"' EXIT
failed=0
for run in 2:warehouse 1:courtyard 3:bunker; do
  seed=${run%%:*}
  env=${run#*:}
  sed -e "s/@ENV@/$env/g" -e "s|shots/|$out/|g" scripts/window_shots.txt > "$script"
  DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 MESA_GLES_VERSION_OVERRIDE=3.0 SDL_AUDIODRIVER=dummy \
    build/bin/vantorr --store :memory: --seed "$seed" $api --script "$script" >"$log" 2>&1 || true
  grep -E "mean frame time|front: context|GL errors" "$log" || true
  if [ -n "$api" ]; then
    grep -q "front: context OpenGL ES 3.0" "$log" || { echo "$env: no OpenGL ES 3.0 context"; failed=1; }
    grep -q "GL errors: 0 " "$log" || { echo "$env: GL errors, or the run did not end"; failed=1; }
  fi
done
ls -l "$out"/*.png
exit $failed
