#!/usr/bin/env bash
# Writing recorded times against its floor: N twelve-megapixel camera JPEGs (default 1000)
# corrected by `stampwright-cli --write-recorded`, alternated by farm-bench with the least a
# safe rewrite of each file asks (read it, write a new file beside it, flush it, rename it
# over the old one: bench_floor rewrite). Each run works on the same files, which every
# correction moves by another 2 min 10 s. Prints the median ratio and appends it to
# bench/pairs.tsv.
# Usage: bench/write_recorded.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
n=${1:-1000}

scripts/install-deps.sh
source bench/tools.sh
install_missing ffmpeg:ffmpeg exiftool:libimage-exiftool-perl
build=$root/build-bench
quietly scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DSTAMPWRIGHT_BENCH=ON

work=$root/bench/work/write
rm -rf "$work"
mkdir -p "$work/card" "$work/state"
# A camera's photo: 4000 x 3000 of a busy test picture, with the dates a camera writes.
ffmpeg -loglevel error -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 -q:v 2 "$work/photo.jpg"
exiftool -q -overwrite_original -Make=Maker -Model=Camera '-DateTimeOriginal=2008:07:12 15:28:02' \
    '-CreateDate=2008:07:12 15:28:02' '-ModifyDate=2008:07:12 15:28:02' \
    '-XMP-xmp:CreateDate=2008:07:12 15:28:02+02:00' "$work/photo.jpg"
for i in $(seq -w 1 "$n"); do cp "$work/photo.jpg" "$work/card/DSC_$i.JPG"; done
find "$work/card" -name '*.JPG' | sort >"$work/list"
echo "$n photos of $(du -h "$work/photo.jpg" | cut -f1) each"

ratio=$(XDG_STATE_HOME=$work/state farm-bench -n 5 --timeout 1800 \
    --vs "sh -c \"'$build/bench_floor' rewrite <'$work/list'\"" -- \
    sh -c "'$build/stampwright-cli' --write-recorded --shift +0:02:10 <'$work/list' >/dev/null" 2>&1 |
    tee "$work/farm-bench.txt" | awk '$1 == "A/B" && $2 == "wall" { print $4 }')
cat "$work/farm-bench.txt"
printf '%s\t%s\t%s\n' "cli --write-recorded / floor rewrite" "$n" "$ratio" >>"$root/bench/pairs.tsv"
echo "--write-recorded of $n JPEGs: $ratio x the floor of rewriting them safely"
rm -rf "$work"
