#!/bin/sh
# Third-party pieces that Debian does not ship in the form a build needs, made once and kept
# in build-deps/ (a second run finds them done and does nothing):
#   sh scripts/deps.sh arm64    the arm64 sysroot (Debian's arm64 packages unpacked, the host's
#                               amd64 packages untouched), Bullet and Recast/Detour built for arm64
#   sh scripts/deps.sh libcxx   Bullet built with clang and libc++
# Bullet and Recast/Detour are built from Debian's source packages with our flags (no
# contracted multiply-adds: a fused multiply-add rounds once where the x86-64 build rounds
# twice, and the two CPUs would play different games). Only the libraries the physics and
# navigation modules link are built.
# apt runs with a private configuration, state and cache under build-deps/apt, so the host's
# sources, package lists and installed packages stay as they are.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
deps=$root/build-deps
kind=${1:?usage: sh scripts/deps.sh arm64|libcxx}
jobs=${VT_JOBS:-$(n=$(nproc); [ "$n" -gt 4 ] && n=4; echo "$n")}

# What the arm64 sysroot holds: the -dev packages the build finds, and (through their
# dependencies) every library the arm64 programs load under qemu.
ARM64_PKGS="libsdl2-dev libsqlite3-dev nlohmann-json3-dev libtinygltf-dev libgtest-dev libgmock-dev libimgui-dev libstb-dev libgl-dev librecast-dev libphysfs-dev libphysfs1 libgles-dev"
# Left out of the sysroot: the C and C++ library headers (the cross compiler brings its own;
# two copies would shadow each other) and programs nothing links.
ARM64_SKIP='^(libc6-dev|libc-dev-bin|linux-libc-dev|libcrypt-dev|rpcsvc-proto|libstdc\+\+-[0-9]+-dev|libgcc-[0-9]+-dev|python3.*|libpython3.*|libllvm[0-9]+|libz3-[0-9]+|libgl1-mesa-dri|libicu[0-9]+|libxml2|libwayland-bin|dpkg|tar|sed|sysvinit-utils|media-types|sgml-base|xml-core|readline-common|libglib2.0-bin|libglib2.0-dev-bin|libglib2.0-data|xkb-data)$'
BULLET_FLAGS="-O2 -DNDEBUG -ffp-contract=off"

mkdir -p "$deps"
exec 9>"$deps/.lock"
flock 9

# done NAME RECIPE: true when NAME was made from the same recipe.
done_already() { [ -f "$deps/$1.done" ] && [ "$(cat "$deps/$1.done")" = "$2" ]; }
mark_done() { printf '%s' "$2" > "$deps/$1.done"; }

private_apt() {
  apt=$deps/apt
  export APT_CONFIG=$apt/apt.conf
  [ -f "$apt/ready" ] && return
  rm -rf "$apt"
  mkdir -p "$apt/sources.list.d" "$apt/apt.conf.d" "$apt/preferences.d" \
           "$apt/state/lists/partial" "$apt/cache/archives/partial"
  : > "$apt/state/status"  # nothing installed: apt resolves every dependency
  # The host's Debian sources, with their source packages too.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt/sources.list.d/debian.sources"
  else
    for t in deb deb-src; do
      printf '%s\n' "$t http://deb.debian.org/debian bookworm main" "$t http://deb.debian.org/debian bookworm-updates main" \
        "$t http://deb.debian.org/debian-security bookworm-security main"
    done > "$apt/sources.list.d/debian.list"
  fi
  cat > "$APT_CONFIG" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Parts "$apt/apt.conf.d";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$apt/preferences.d";
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Acquire::Languages "none";
Debug::NoLocking "true";
EOF
  apt-get update -q >/dev/null
  touch "$apt/ready"
}

# Debian's source package unpacked under build-deps/src; prints its folder.
source_package() {
  mkdir -p "$deps/src"
  dir=$(ls -d "$deps/src/$1"-*/ 2>/dev/null | head -n 1)
  if [ -z "$dir" ]; then
    private_apt
    (cd "$deps/src" && apt-get source -q "$1" >/dev/null 2>&1) || return 1
    dir=$(ls -d "$deps/src/$1"-*/ | head -n 1)
  fi
  echo "${dir%/}"
}

# Recast/Detour's source. This release's source package answers 404 for its tarballs on
# Debian's mirrors, so when `apt-get source` fails the next release's package (Debian's
# 1.6.0+dfsg-3: upstream tarball and Debian's patches) is fetched from the mirror's pool and
# checked against the hashes below before anything in it is built. Its crowd, queries and
# mesh building play the same game as this release's prebuilt library (same_game.sh, native).
RECAST_POOL=pool/main/r/recastnavigation
RECAST_ORIG="recastnavigation_1.6.0+dfsg.orig.tar.gz d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7"
RECAST_DEBIAN="recastnavigation_1.6.0+dfsg-3.debian.tar.xz 451cf5e1c772c2ecb6af085f662b14cfbd99611fd076b1907836d2cd18dffd30"
recast_source() {
  rdir=$deps/src/recastnavigation-1.6.0
  [ -f "$rdir/.patched" ] && { echo "$rdir"; return; }
  rm -rf "$rdir"
  # (source_package sets `dir`: sh has no local variables.)
  source_package recastnavigation 2>/dev/null && return
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
  mirror=${mirror:-http://deb.debian.org/debian}
  for f in "$RECAST_ORIG" "$RECAST_DEBIAN"; do
    set -- $f
    /usr/lib/apt/apt-helper -q download-file "$mirror/$RECAST_POOL/$1" "$deps/src/$1" "SHA256:$2" >/dev/null 2>&1 || return 1
  done
  # (The checks are explicit: a caller in an `if` runs this with `set -e` suspended.)
  set -- $RECAST_ORIG; tar -xzf "$deps/src/$1" -C "$deps/src" || return 1
  set -- $RECAST_DEBIAN; tar -xJf "$deps/src/$1" -C "$rdir" || return 1
  for p in $(grep -v '^#' "$rdir/debian/patches/series"); do
    patch -s -p1 -d "$rdir" < "$rdir/debian/patches/$p" >&2 || return 1
  done
  touch "$rdir/.patched"
  echo "$rdir"
}

# build_bullet PREFIX CMAKE-ARGS...: LinearMath, BulletCollision and BulletDynamics, static.
build_bullet() {
  prefix=$1; shift
  src=$(source_package bullet) || { echo "deps: cannot fetch the source package of bullet" >&2; exit 1; }
  b=$prefix/../bullet-build
  launcher=""
  command -v ccache >/dev/null && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  cmake -S "$src" -B "$b" -Wno-dev -DCMAKE_BUILD_TYPE=Release $launcher \
    -DCMAKE_CXX_FLAGS_RELEASE="$BULLET_FLAGS" -DCMAKE_C_FLAGS_RELEASE="$BULLET_FLAGS" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    "$@" >/dev/null
  cmake --build "$b" -j"$jobs" --target LinearMath BulletCollision BulletDynamics >/dev/null
  rm -rf "$prefix/include/bullet"
  mkdir -p "$prefix/include/bullet" "$prefix/lib"
  (cd "$src/src" && find LinearMath BulletCollision BulletDynamics btBulletCollisionCommon.h btBulletDynamicsCommon.h \
     -name '*.h' | while read -r h; do mkdir -p "$prefix/include/bullet/$(dirname "$h")"; cp "$h" "$prefix/include/bullet/$h"; done)
  find "$b" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' | xargs -I{} cp {} "$prefix/lib/"
}

case $kind in
arm64)
  d=$deps/arm64
  recipe="$ARM64_PKGS|$ARM64_SKIP"
  if ! done_already arm64-sysroot "$recipe"; then
    private_apt
    rm -rf "$d/sysroot" "$d/debs"
    mkdir -p "$d/sysroot" "$d/debs"
    # Every package the list stands on, as if nothing were installed, less the skipped ones.
    pkgs=$(apt-get install -s $ARM64_PKGS | awk '/^Inst /{print $2}' | grep -Ev "$ARM64_SKIP")
    (cd "$d/debs" && apt-get download -q $pkgs >/dev/null)
    for f in "$d"/debs/*.deb; do dpkg-deb -x "$f" "$d/sysroot"; done
    # Absolute links would point into the host: make them point inside the sysroot.
    find "$d/sysroot" -type l | while read -r l; do
      t=$(readlink "$l")
      case $t in /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$l")" "$d/sysroot$t")" "$l" ;; esac
    done
    rm -rf "$d/debs"
    rm -f "$deps/arm64-bullet.done"
    mark_done arm64-sysroot "$recipe"
  fi
  if ! done_already arm64-bullet "$BULLET_FLAGS"; then
    rm -rf "$d/prefix" "$d/bullet-build"
    build_bullet "$d/prefix" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm64.cmake"
    mark_done arm64-bullet "$BULLET_FLAGS"
  fi
  # Recast/Detour the same way; should its source be out of reach the build finds the
  # sysroot's prebuilt arm64 package, whose code has contracted multiply-adds.
  if ! done_already arm64-recast "$BULLET_FLAGS"; then
    if src=$(recast_source); then
      cmake -S "$src" -B "$d/recast-build" -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$BULLET_FLAGS" -DBUILD_SHARED_LIBS=OFF \
        -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF \
        -DCMAKE_INSTALL_PREFIX="$d/prefix" >/dev/null
      cmake --build "$d/recast-build" -j"$jobs" >/dev/null
      cmake --install "$d/recast-build" >/dev/null
      rm -f "$root/build-arm64/CMakeCache.txt"  # it may have found the prebuilt copy
      mark_done arm64-recast "$BULLET_FLAGS"
    else
      echo "deps: the source package of recastnavigation cannot be fetched; the arm64 build links Debian's prebuilt arm64 Recast/Detour" >&2
    fi
  fi
  ;;
libcxx)
  d=$deps/libcxx
  if ! done_already libcxx-bullet "$BULLET_FLAGS"; then
    rm -rf "$d"
    build_bullet "$d/prefix" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++
    mark_done libcxx-bullet "$BULLET_FLAGS"
  fi
  ;;
*) echo "usage: sh scripts/deps.sh arm64|libcxx" >&2; exit 2 ;;
esac
