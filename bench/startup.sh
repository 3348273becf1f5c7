#!/usr/bin/env bash
# Start-up of each command against `exiv2 --version`, as a script calling a tool once per file
# pays it: the median of 21 alternating pairs (farm-bench), the peak memory, and the shared
# objects the run loads (counted as the dynamic loader initialises them, parts opened at run
# time included). Prints one tab-separated row per command.
# Usage: bench/startup.sh BUILD-FOLDER PHOTO
set -euo pipefail
build=$1 photo=$2
yardstick="exiv2 --version"

# Median wall milliseconds of A and of A/B, from farm-bench's report.
pairs() {
    farm-bench -n 21 --vs "$yardstick" -- "$@" 2>&1 |
        awk '$1 == "A" && $2 == "wall" { ms = $5 * 1000 } $1 == "A/B" && $2 == "wall" { r = $4 }
             END { printf "%.1f\t%.2f", ms, r }'
}

row() {
    local name=$1
    shift
    local memory objects
    memory=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    objects=$(LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:')
    printf '%s\t%s\t%s\t%s\n' "$name" "$(pairs "$@")" "$memory" "$objects"
}

row "exiv2 --version" exiv2 --version
row "stampwright-cli --version" "$build/stampwright-cli" --version
row "stampwright-cli, preview of one file" "$build/stampwright-cli" "$photo"
row "stampwright-cli --time-from shot, one file" "$build/stampwright-cli" --time-from shot "$photo"
row "stampwright --version" "$build/stampwright" --version
