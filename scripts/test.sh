#!/usr/bin/env bash
# Sets everything up from nothing and runs every test twice: in the normal build, then in a
# build with the address and undefined-behaviour sanitizers; the fuzzers run briefly between.
# Each stage's time is printed, so that a slower stage shows where it appears.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {
    local name=$1 started=$SECONDS
    shift
    "$@"
    echo "test.sh: $name took $((SECONDS - started)) s"
}

stage "installing the packages" scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

stage "the build" scripts/build.sh build
stage "the tests" ctest --test-dir build --output-on-failure -j "$(nproc)"

# Each fuzzer briefly, from its seed corpus.
stage "the fuzzers" scripts/fuzz.sh 15

stage "the sanitizer build" scripts/build.sh build-sanitize -DSTAMPWRIGHT_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    stage "the sanitizer tests" ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
