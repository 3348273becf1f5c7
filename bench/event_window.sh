#!/usr/bin/env bash
# Finding an event's time changes in the window against the command-line tool: a 3-camera
# event of N twelve-megapixel photos in all (default 1500) and 7 movies per camera, drawn by
# bench/make_match_event.sh, found by bench_event_window (the window of an event's cameras,
# offscreen, folders added and Find Time Changes clicked) and by `stampwright-cli
# --match-clocks --evidence` on the same folders, alternated by farm-bench. Then one more
# window run prints the longest event its thread handled (how long Esc could wait) and the
# peak memory of the program and of its largest child process.
# Usage: bench/event_window.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
n=${1:-1500}

scripts/install-deps.sh
source bench/tools.sh
install_missing ffmpeg:ffmpeg
build=$root/build-bench
quietly scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DSTAMPWRIGHT_BENCH=ON

work=$root/bench/work/event-window
rm -rf "$work"
mkdir -p "$work/media"
(cd "$work/media" && apt-get download -qq opencv-doc && for deb in *.deb; do dpkg-deb -x "$deb" .; done)
examples=$work/media/usr/share/doc/opencv-doc/examples/data
export TZ=UTC0 QT_QPA_PLATFORM=offscreen
event=$work/event
quietly bash bench/make_match_event.sh "$build" "$examples/Megamind.avi" "$examples/vtest.avi" \
    "$examples/vtest.avi" "$event" 3 $((n / 3)) 12 1 7 5
echo "$(find "$event"/Cam* -name '*.jpg' | wc -l) photos and $(find "$event"/Cam* -name '*.mp4' | wc -l) movies"

cameras="'$event/Cam1' '$event/Cam2' '$event/Cam3'"
ratio=$(farm-bench -n 3 --timeout 1800 \
    --vs "sh -c \"rm -rf '$work/evidence'; '$build/stampwright-cli' --match-clocks --evidence '$work/evidence' $cameras >/dev/null\"" -- \
    sh -c "'$build/bench_event_window' $cameras >/dev/null" 2>&1 |
    tee "$work/farm-bench.txt" | awk '$1 == "A/B" && $2 == "wall" { print $4 }')
cat "$work/farm-bench.txt"
sh -c "'$build/bench_event_window' $cameras"
printf '%s\t%s\t%s\n' "window Find Time Changes / cli --match-clocks" "$n" "$ratio" >>"$root/bench/pairs.tsv"
echo "Find Time Changes in the window on $n photos: $ratio x the command-line tool's time"
rm -rf "$work"
