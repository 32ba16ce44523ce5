#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while.
#   tests/fuzz/run.sh [seconds per target]   (default 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
seconds=${1:-30}
build=${CORVANE_FUZZ_BUILD:-"$root/build-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON -DCORVANE_WERROR="$CORVANE_WERROR" >/dev/null
targets="fuzz_datetime fuzz_lists fuzz_record fuzz_settings"
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

for target in $targets; do
    # The export record is 15,678 bytes; the texts are short.
    len=256
    [ "$target" = fuzz_record ] && len=16000
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    cp "$root/tests/fuzz/seeds/$target"/* "$corpus"/
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$len" -timeout=5 -rss_limit_mb=1024 \
        -print_final_stats=1 "$corpus"
done
