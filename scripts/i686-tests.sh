#!/usr/bin/env bash
# Builds the test suites and the test host for 32-bit x86 Linux, the host program's pointer width
# and calling convention, and runs them under qemu's user-mode emulator
# (cmake/toolchain-linux-i686.cmake).
#
#   scripts/i686-tests.sh [ctest arguments...]
#
# Build folder: build-i686/ (or $CORVANE_I686_BUILD_DIR). The test host's invoice file must equal
# the one the 64-bit Linux build's run wrote (build/, left by scripts/test.sh); without that run
# the comparison is left out, and configuring says so.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
build="${CORVANE_I686_BUILD_DIR:-$root/build-i686}"
jobs="${CORVANE_JOBS:-$(nproc)}"
started=$SECONDS

linux_build="$root/${BUILD_DIR:-build}"
[[ -d $linux_build/tests/testhost-run/Export ]] || linux_build=""
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-linux-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_WERROR="$CORVANE_WERROR" \
    -DCORVANE_LINUX_BUILD_DIR="$linux_build"
# What the tests run, not the benchmarks.
cmake --build "$build" -j "$jobs" --target platform_tests framework_tests schema_tests domain_tests \
    export_tests testhost

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@" || status=$?
echo "i686-tests: done in $((SECONDS - started)) s"
exit "$status"
