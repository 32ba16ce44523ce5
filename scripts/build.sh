#!/usr/bin/env bash
# Configures (once) and builds the Linux build in build/ with Ninja and ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR="$CORVANE_WERROR" "$@"
fi
cmake --build "$BUILD_DIR"
