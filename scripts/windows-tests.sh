#!/usr/bin/env bash
# Builds the test suites for 64-bit Windows with mingw-w64 and runs them under Wine.
#
#   scripts/windows-tests.sh [ctest arguments...]
#
# Build folder: build-win64/ (or $CORVANE_WIN64_BUILD_DIR). Wine runs in a fresh prefix in a
# temporary folder with one persistent wineserver, shut down at the end.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
build="${CORVANE_WIN64_BUILD_DIR:-$root/build-win64}"
jobs="${CORVANE_JOBS:-$(nproc)}"
command -v ccache >/dev/null || echo "windows-tests: ccache not found, building without it" >&2
started=$SECONDS

wine_dir=/usr/lib/wine
if [[ ! -x $wine_dir/wine64 ]]; then
    echo "windows-tests: no Wine loader in $wine_dir (Debian package wine64)" >&2
    exit 1
fi

# The Windows test host repeats the Linux build's run (scripts/test.sh) on its demo database.
linux_build="$root/${BUILD_DIR:-build}"
[[ -d $linux_build/tests ]] || linux_build=""
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_BUILD_TESTS=ON \
    -DCORVANE_WERROR="$CORVANE_WERROR" \
    -DCORVANE_LINUX_BUILD_DIR="$linux_build"
cmake --build "$build" -j "$jobs"

WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/corvane-wine.XXXXXX")"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() {
    "$wine_dir/wineserver" -k 2>/dev/null || true
    "$wine_dir/wineserver" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

"$wine_dir/wineserver" -p
"$wine_dir/wine64" wineboot --init >/dev/null 2>&1

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@" || status=$?
echo "windows-tests: done in $((SECONDS - started)) s"
exit "$status"
