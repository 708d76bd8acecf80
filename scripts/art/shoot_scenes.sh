#!/bin/sh
# Takes the menus' scene pictures with the game's own renderer at quality 5, in a window
# under Xvfb (software GL): the main menu's key art (sprites/scenes/key.jpg), a picture per
# campaign map (sprites/scenes/map-NAME.jpg), one per level (sprites/levels/NAME-NN.jpg) and
# one per story mission for its briefing (sprites/missions/mN.jpg).
# Each picture is a scene of its own, written by scripts/art/shot_scenes.py into a copy of
# the content (an environment in its map's light, posed figures, a camera); the shipped
# content is only written to where the pictures land. JPEG keeps the 86 pictures near 1.6 MB.
# Needs a build (or VANTORR=path of the binary) and xvfb. About two minutes.
set -e
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r content "$tmp/content"
python3 scripts/art/shot_scenes.py "$tmp/content" > "$tmp/shots.txt"
mkdir -p content/sprites/scenes content/sprites/levels content/sprites/missions
shoot() {  # size class, window size
  { echo "quality 5"
    grep "^$1 " "$tmp/shots.txt" | while read -r _ scene picture; do
      printf 'load %s\nwait 0.5\nframes 2\nscreenshot content/sprites/%s.jpg\nframes 1\n' "$scene" "$picture"
    done
    echo quit; } > "$tmp/script.txt"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" \
    "${VANTORR:-build/bin/vantorr}" --store :memory: --seed 1 --size "$2" --content "$tmp/content" --script "$tmp/script.txt" \
    2>&1 | grep "error" | grep -v "GL errors: 0" || true
}
shoot key 1600x900
shoot map 448x352
shoot level 208x198
shoot mission 384x256
du -ch content/sprites/scenes/*.jpg content/sprites/levels/*.jpg content/sprites/missions/*.jpg | tail -1
