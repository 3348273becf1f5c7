#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and
# runs each for SECONDS (default 60) from its seed corpus. Any crash fails the script and
# leaves its input in build-fuzz/crashes/. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
seconds=${1:-60}
scripts/install-deps.sh
quietly env CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAMPWRIGHT_FUZZ=ON
quietly cmake --build build-fuzz
mkdir -p build-fuzz/crashes
for source in tests/fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    target=${target#fuzz_}
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/$target/* "$corpus/"
    echo "fuzz_$target for $seconds s:"
    log=build-fuzz/fuzz_$target.log
    status=0
    build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=8192 \
        -artifact_prefix=build-fuzz/crashes/ "$corpus" >"$log" 2>&1 || status=$?
    grep -E '^Done' "$log" || true
    if [ "$status" -ne 0 ] || ls build-fuzz/crashes/* >/dev/null 2>&1; then
        tail -40 "$log" >&2
        echo "fuzz_$target failed (exit $status); inputs in build-fuzz/crashes/" >&2
        exit 1
    fi
done
