#!/usr/bin/env bash
# Builds and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
source scripts/env.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
