#!/bin/sh
# The art screenshot set, looked at as a player would before art lands: the main menu,
# the maps, a map's levels, the shop, then in each environment the level at quality 3, 0
# and 5, an enemy close up, a firefight, an enemy's death and the player's death. Plays
# in a window under Xvfb (software GL) at 1280x720; the PNGs land in shots/art/ (not
# committed). Needs a build (or VANTORR=path of the binary) and xvfb. About four minutes.
# The seeds pick the environment of a level loaded first thing: 1 Warehouse, 3 Courtyard,
# 2 Bunker.
set -e
cd "$(dirname "$0")/../.."
out=shots/art
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
play() {  # seed, script
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "${VANTORR:-build/bin/vantorr}" --store :memory: --seed "$1" --size 1280x720 --script "$2" 2>&1 \
    | grep -E "^error|\[error\]" || true
}
cat > "$tmp/menus.txt" <<EOF
set int UnlockedLevels 7
boot
frames 20
press Menu/Privacy/Card/Accept
frames 20
screenshot $out/main-menu.png
frames 2
press Menu/Main/Store
frames 20
screenshot $out/shop.png
frames 2
press Menu/Store/Card/GunTab
frames 10
screenshot $out/shop-guns.png
frames 2
load MainMenu
frames 2
press Menu/Main/Play
until-active Menu/GunSelection/Play 20
frames 30
screenshot $out/gun-selection.png
frames 2
press Menu/GunSelection/Play
frames 30
screenshot $out/maps.png
frames 2
press Menu/LevelChoice/Maps/Map0
frames 30
screenshot $out/levels.png
frames 2
quit
EOF
play 2 "$tmp/menus.txt"
for run in 1:warehouse 3:courtyard 2:bunker; do
  seed=${run%%:*}
  env=${run#*:}
  cat > "$tmp/level.txt" <<EOF
set string AutoFire False
set int LevelNo 2
load GamePlay
wait 4
quality 3
frames 3
screenshot $out/$env-quality3.png
frames 2
quality 0
frames 3
screenshot $out/$env-quality0.png
frames 2
quality 5
frames 3
screenshot $out/$env-quality5.png
frames 2
quality 3
face-enemy 3
frames 3
face-enemy
screenshot $out/$env-enemy.png
frames 2
face-enemy 9
frames 2
face-enemy
call WeaponBehavior.fire
frames 1
screenshot $out/$env-firefight.png
frames 8
call WeaponBehavior.fire
frames 8
kill 1
wait 1.5
face-body 4
frames 2
face-body
screenshot $out/$env-death.png
frames 2
hurt-player 1000
wait 7
screenshot $out/$env-player-death.png
frames 2
quit
EOF
  play "$seed" "$tmp/level.txt"
done
ls "$out"
