#!/usr/bin/env bash
# Renames 1,000 camera-like files with stampwright-cli under valgrind's memcheck; any memory
# error or leak fails. Usage: memcheck.sh PATH-TO-stampwright-cli
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos"
for i in $(seq 1000); do
    file=$(printf '%s/photos/IMG_%04d.JPG' "$work" "$i")
    : >"$file"
    touch -d "@$((1215876482 + i * 7))" "$file" # one shot every 7 s from July 2008 on
done
find "$work/photos" -type f >"$work/list"
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$cli" --rename --shift -1:2:3 --initials XY <"$work/list" >"$work/report"
renamed=$(grep -c '^Renamed ' "$work/report")
[ "$renamed" -eq 1000 ] || { echo "only $renamed of 1000 renamed" >&2; exit 1; }
echo "memcheck clean; $renamed files renamed"
