#!/bin/sh
# One game on every CPU and standard library: with the same seed and the same inputs, the
# native GCC build (build/), the arm64 build (build-arm64/, under qemu) and the clang +
# libc++ build (build-libcxx/, made here) print the same transcript: a level played through
# the menus, every enemy's position and the player's hit points every 2 s, and the size of
# the level's navigation mesh. Seeds 1-6, or those given: sh scripts/same_game.sh [SEED...]
# The default and arm64 builds are reused as they are (.ci/run makes them first).
set -e
cd "$(dirname "$0")/.."
jobs=${VT_JOBS:-$(n=$(nproc); [ "$n" -gt 4 ] && n=4; echo "$n")}
seeds=${*:-1 2 3 4 5 6}
for b in build build-arm64; do
  [ -x $b/bin/vantorr ] || { echo "same_game: $b/bin/vantorr is missing: build the default preset and run sh scripts/arm64.sh first" >&2; exit 2; }
done
sh scripts/deps.sh libcxx
cmake --preset libcxx >/dev/null
cmake --build --preset libcxx -j"$jobs"

out=build-same-game
rm -rf $out
mkdir -p $out
{
  printf '%s\n' boot "frames 1" "press Menu/Privacy/Card/Accept" "set int CurrentLevel 1" \
    "press Menu/Main/Play" "wait 2.6" "press Menu/GunSelection/Play" "press Menu/LevelChoice/Maps/Map0" \
    "press Menu/LevelChoice/MapLevels/Map0/Buttons/Level1" "until-scene GamePlay" "frames 1"
  t=0
  while [ $t -le 60 ]; do
    printf '%s\n' "echo t=$t s" positions "field KitPlayer.hit_points" "wait 2"
    t=$((t + 2))
  done
  echo quit
} > $out/script.txt

# transcript NAME SEED PROGRAM...: the console's output, then the mesh size from the log
# (its build time left out).
transcript() {
  name=$1 seed=$2
  shift 2
  "$@" --headless --store :memory: --seed "$seed" --script $out/script.txt > $out/$name-$seed.txt 2> $out/$name-$seed.log || true
  grep 'navigation mesh' $out/$name-$seed.log | sed 's/^.*\(navigation mesh\)/\1/; s/, built in .*//' >> $out/$name-$seed.txt
}

# Should Recast/Detour's source be out of reach (scripts/deps.sh), the arm64 build links
# Debian's prebuilt arm64 Detour, whose crowd steering fuses multiply-adds: its differences
# are then shown but fail the run only when Detour was built from source like the rest.
arm64_binding=1
[ -f build-deps/arm64-recast.done ] || arm64_binding=0

differ=0
for seed in $seeds; do
  transcript native "$seed" build/bin/vantorr
  transcript arm64 "$seed" qemu-aarch64-static -L build-deps/arm64/sysroot build-arm64/bin/vantorr
  transcript libcxx "$seed" build-libcxx/bin/vantorr
  line="seed $seed:"
  for b in arm64 libcxx; do
    if cmp -s $out/native-$seed.txt $out/$b-$seed.txt; then
      line="$line $b same"
    else
      first=$(diff $out/native-$seed.txt $out/$b-$seed.txt | head -n 1)
      if [ $b = arm64 ] && [ $arm64_binding = 0 ]; then
        line="$line $b differs ($first; prebuilt arm64 Detour)"
      else
        differ=1
        line="$line $b DIFFERS ($first)"
      fi
    fi
  done
  echo "$line"
done
[ $differ = 0 ] && echo "same_game: the builds that must agree played the same game for seeds $seeds"
[ $differ = 0 ] || { echo "same_game: transcripts differ (see $out/)" >&2; exit 1; }
