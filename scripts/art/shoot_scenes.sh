#!/bin/sh
# Takes the menus' scene pictures with the game's own renderer: plays into a level in a
# window under Xvfb (software GL) once per environment, with the HUD switched off in a
# copy of the content, a second into the level (before the enemies open fire), and keeps small window-sized screenshots in content/sprites/scenes/
# (ENV-near.png, ENV-mid.png, ENV-far.png; the key art is key.png at a larger size).
# Needs a build (or VANTORR=path of the binary) and xvfb. Seeds pick the environment: 2 Warehouse, 1 Courtyard, 3 Bunker.
set -e
cd "$(dirname "$0")/../.."
out=content/sprites/scenes
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r content "$tmp/content"
python3 - "$tmp/content/scenes/GamePlay.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p))
for o in d["objects"]:
    if o.get("name") in ("HUD", "HudNavigation", "FPSDisplay", "Panels"):
        o["active"] = False
json.dump(d, open(p, "w"))
PY
shoot() {  # seed, size, script body
  printf 'set string AutoFire False\nboot\nframes 20\npress Menu/Privacy/Card/Accept\nframes 10\npress Menu/Main/Play\nwait 6\npress Menu/GunSelection/Play\nwait 1\npress Menu/LevelChoice/Maps/Map0\nwait 1\npress Menu/LevelChoice/MapLevels/Map0/Buttons/Level1\nuntil-scene GamePlay 60\nkill 99\nwait 3\nquality 5\nframes 3\n%s\nquit\n' "$3" > "$tmp/script.txt"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "${VANTORR:-build/bin/vantorr}" --store :memory: --seed "$1" --size "$2" --content "$tmp/content" --script "$tmp/script.txt" \
    | grep -i "error" || true
}
for run in 2:warehouse 1:courtyard 3:bunker; do
  seed=${run%%:*}
  env=${run#*:}
  shoot "$seed" 384x216 "face-body 14
frames 3
screenshot $out/$env-far.png
face-body 8
frames 3
screenshot $out/$env-mid.png
face-body 4
frames 3
screenshot $out/$env-near.png"
done
shoot 1 960x540 "face-body 7
frames 3
screenshot $out/key.png"
ls -l "$out"
