#!/usr/bin/env bash
# Configures and builds into FOLDER (default build/), tests included and benchmark programs
# left out unless the extra arguments, which go to CMake last, say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
shift || true
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DSTAMPWRIGHT_BENCH=OFF "$@"
cmake --build "$folder"
