#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, test and run Vantorr; with
# arguments, those packages instead (scripts/arm64.sh names its cross tools).
set -e
PKGS="cmake ccache g++ clang libclang-rt-14-dev make pkg-config git python3 libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev \
nlohmann-json3-dev libtinygltf-dev libbullet-dev librecast-dev libsdl2-dev libimgui-dev libstb-dev libgl-dev libgl1-mesa-dri \
libphysfs-dev libgles-dev fonts-dejavu-core xvfb xauth python3-numpy vorbis-tools libc++-14-dev libc++abi-14-dev"
[ $# -gt 0 ] && PKGS="$*"
missing=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
fi
