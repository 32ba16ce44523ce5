#!/usr/bin/env bash
# Cross-compiles for Windows with mingw-w64: scripts/build-windows.sh i686|x86_64
# into build-win32/ or build-win64/ (tests off).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh

arch="${1:-i686}"
case "$arch" in
  i686) dir=build-win32 ;;
  x86_64) dir=build-win64 ;;
  *) echo "usage: $0 i686|x86_64" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw-$arch.cmake" -DCORVANE_BUILD_TESTS=OFF \
    -DCORVANE_WERROR="$CORVANE_WERROR"
fi
cmake --build "$dir"
