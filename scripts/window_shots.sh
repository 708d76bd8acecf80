#!/bin/sh
# Plays the game in a real window under Xvfb (software GL): waits for the main menu,
# screenshots it, clicks through to a level and screenshots the level. The pictures
# land in shots/. Needs a build (README) and the xvfb package (scripts/setup.sh).
set -e
cd "$(dirname "$0")/.."
mkdir -p shots
Xvfb :93 -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=:93 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  build/bin/vantorr --store :memory: --seed 3 --script scripts/window_shots.txt
ls -l shots/*.png
