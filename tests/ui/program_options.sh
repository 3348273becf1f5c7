#!/usr/bin/env bash
# The desktop program answers --help and --version on standard output and ends, without a
# display to open a window on.
# Usage: program_options.sh PATH-TO-stampwright
set -euo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb # no display: a window could not even be tried
version=$("$program" --version)
[ "$version" = "stampwright 1.0" ] || { echo "--version said: $version"; exit 1; }
help=$("$program" --help)
for expected in "Usage:" "--help" "--version" "stampwright-cli"; do
    grep -q -- "$expected" <<<"$help" || { echo "--help lacks $expected: $help"; exit 1; }
done
echo "--help and --version answered without a window"
