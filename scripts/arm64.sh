#!/bin/sh
# The game on a phone's CPU: the arm64 cross build, its whole test suite run under
# qemu-user-static, and the arm64 game itself.
#   sh scripts/arm64.sh            install the cross tools, make the sysroot and the
#                                  third-party libraries (once: scripts/deps.sh), build the
#                                  tests and vantorr (preset arm64), run the suite
#   sh scripts/arm64.sh run ARGS   run build-arm64/bin/vantorr with ARGS
# Only host-arch packages are installed; the arm64 libraries live in build-deps/arm64.
set -e
cd "$(dirname "$0")/.."
sysroot=build-deps/arm64/sysroot
if [ "$1" = run ]; then
  shift
  exec qemu-aarch64-static -L "$sysroot" build-arm64/bin/vantorr "$@"
fi
jobs=${VT_JOBS:-$(n=$(nproc); [ "$n" -gt 4 ] && n=4; echo "$n")}
sh scripts/setup.sh g++-aarch64-linux-gnu qemu-user-static dpkg-dev
sh scripts/deps.sh arm64
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j"$jobs"
ctest --preset arm64 -j"$jobs"
