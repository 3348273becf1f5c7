#!/usr/bin/env bash
# Measures every contender on the same generated files (a fresh copy for each), for 1,000,
# 10,000 and 100,000 files: wall time, files per second, peak memory, each as a ratio to the
# file system's own floor; then each program's start-up beside exiv2's. Writes
# bench/RESULTS.md and bench/files-per-second.png.
# Usage: bench/run.sh [N ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)

scripts/install-deps.sh
source bench/tools.sh
install_missing exiftool:libimage-exiftool-perl exiv2:exiv2 gnuplot:gnuplot-nox /usr/bin/time:time
# A build of its own, as bench/match_clocks.sh uses, so a developer's build is left alone.
build=$root/build-bench
quietly scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DSTAMPWRIGHT_BENCH=ON

# The generated files stay on the same disk as the project, in a folder git ignores.
work="$root/bench/work"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
# Undo journals of the measured runs stay with the generated files.
export TZ=Europe/Berlin QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state"
results="$root/bench/results.tsv"
: >"$results"

# measure [--after SETUP] NAME N COMMAND...: runs COMMAND once in a fresh copy of the N
# files (as $work/run, listed in $work/run.list), after the untimed shell command SETUP if
# given, recording seconds and peak memory.
measure() {
    local setup=""
    [ "$1" != --after ] || { setup=$2; shift 2; }
    local name=$1 n=$2
    shift 2
    rm -rf "$work/run"
    cp -a "$work/master-$n" "$work/run"
    sed "s|$work/master-$n|$work/run|" "$work/master-$n.list" >"$work/run.list"
    sed "s|$work/master-$n|$work/run|" "$work/master-$n.pairs" >"$work/run.pairs"
    [ -z "$setup" ] || sh -c "$setup"
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -o "$work/time" -f "%M" "$@" >"$work/out" 2>"$work/err" || true
    end=$(date +%s.%N)
    local seconds memory extra=""
    seconds=$(echo "$end - $start" | bc -l)
    memory=$(tail -1 "$work/time")
    case $name in desktop*)
        read -r seconds event gap <"$work/out"
        extra="longest event ${event} ms, longest timer gap ${gap} ms" ;;
    esac
    printf '%s\t%s\t%.3f\t%s\t%s\n' "$name" "$n" "$seconds" "$memory" "$extra" >>"$results"
    printf '%-18s %7s files %9.3f s %8s KB %s\n' "$name" "$n" "$seconds" "$memory" "$extra"
}

# pair NAME N A B: the median of A's time over B's, from 5 runs of each alternated (farm-bench)
# in the same copy of the N files, for commands that change no file; recorded in pairs.tsv.
pairs=$root/bench/pairs.tsv
: >"$pairs"
pair() {
    local name=$1 n=$2 a=$3 b=$4 ratio
    ratio=$(farm-bench -n 5 --timeout 900 --vs "sh -c \"$b\"" -- sh -c "$a" 2>&1 |
        awk '$1 == "A/B" && $2 == "wall" { print $4 }')
    printf '%s\t%s\t%s\n' "$name" "$n" "$ratio" >>"$pairs"
    printf '%-40s %7s files: %s x\n' "$name" "$n" "$ratio"
}

# pair_renames N: renames change the files, so each of 5 pairs renames a fresh copy of the N
# files with the floor and then another with the tool, in turn; the median of the pairs'
# ratios (tool / floor) is recorded in pairs.tsv.
pair_renames() {
    local n=$1 ratios=() i start floor tool ratio
    for i in 1 2 3 4 5; do
        rm -rf "$work/run"
        cp -a "$work/master-$n" "$work/run"
        sed "s|$work/master-$n|$work/run|" "$work/master-$n.pairs" >"$work/run.pairs"
        sync
        start=$(date +%s.%N)
        "$build/bench_floor" rename <"$work/run.pairs"
        floor=$(echo "$(date +%s.%N) - $start" | bc -l)
        rm -rf "$work/run"
        cp -a "$work/master-$n" "$work/run"
        sync
        start=$(date +%s.%N)
        "$build/stampwright-cli" --rename <"$work/run.list" >/dev/null
        tool=$(echo "$(date +%s.%N) - $start" | bc -l)
        ratios+=("$(echo "$tool / $floor" | bc -l)")
    done
    ratio=$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 3p)
    printf '%s\t%s\t%.4f\n' "cli rename / floor stat+rename" "$n" "$ratio" >>"$pairs"
    printf '%-40s %7s files: %.4f x\n' "cli rename / floor stat+rename" "$n" "$ratio"
}

# One sample of each kind the shooting-time benchmark mixes: JPEG, TIFF-based raw, HEIC
# (laid out as cameras write it, which exiv2 0.27.6 reads), MP4 with a UTC header, MOV with
# the phone's date.
mkdir -p "$work/samples"
(
    cd "$work/samples"
    still() { ffmpeg -loglevel error -f lavfi -i color=c=red:s=64x48:d=1 -frames:v 1 "$@"; }
    movie() { ffmpeg -loglevel error -f lavfi -i color=c=red:s=64x48:d=1 "$@"; }
    still photo.JPG && exiftool -q -overwrite_original -DateTimeOriginal='2008:07:12 15:28:02' photo.JPG
    still raw.tif && exiftool -q -overwrite_original -DateTimeOriginal='2008:07:12 15:28:02' -Make=NIKON raw.tif
    mv raw.tif raw.NEF
    heif-enc -q 50 photo.JPG -o libheif.HEIC >/dev/null
    perl "$root/tests/metadata/camera_item_locations.pl" libheif.HEIC photo.HEIC
    movie -metadata creation_time=2008-07-12T13:28:02Z clip.MP4
    movie -f mov phone.MOV && exiftool -q -overwrite_original -Keys:CreationDate='2008:07:12 15:28:02+02:00' phone.MOV
)
# A camera card's mix: eight photos to two movies.
s=$work/samples
samples=("$s/photo.JPG" "$s/raw.NEF" "$s/photo.HEIC" "$s/photo.JPG" "$s/clip.MP4"
    "$s/photo.JPG" "$s/raw.NEF" "$s/photo.HEIC" "$s/photo.JPG" "$s/phone.MOV")

for n in "${sizes[@]}"; do
    "$build/bench_make_files" "$work/master-$n" "$n"
    find "$work/master-$n" -type f | sort >"$work/master-$n.list"
    # The floor renames to the very names stampwright gives, worked out beforehand.
    "$build/stampwright-cli" <"$work/master-$n.list" | tr -d '\r' |
        sed -n 's|^REM copy "\(.*\)" "\(.*\)"$|\1\n\2|p' >"$work/master-$n.pairs"

    measure "floor stat" "$n" sh -c "'$build/bench_floor' stat <'$work/run.list'"
    measure "floor stat+list" "$n" sh -c "'$build/bench_floor' stat+list <'$work/run.list'"
    measure "floor stat+rename" "$n" sh -c "'$build/bench_floor' rename <'$work/run.pairs'"
    measure "cli preview" "$n" sh -c "'$build/stampwright-cli' <'$work/run.list' >'$work/run.report'"
    pair "cli preview / floor stat+list" "$n" "'$build/stampwright-cli' <'$work/run.list' >/dev/null" \
        "'$build/bench_floor' stat+list <'$work/run.list'"
    measure "cli rename" "$n" sh -c "'$build/stampwright-cli' --rename <'$work/run.list' >'$work/run.report'"
    pair_renames "$n"
    measure --after "'$build/stampwright-cli' --rename <'$work/run.list' >/dev/null" \
        "cli undo of the rename" "$n" sh -c "'$build/stampwright-cli' --undo >'$work/run.report'"
    measure "desktop preview" "$n" "$build/bench_desktop_run" preview "$work/run.list"
    measure "desktop rename" "$n" "$build/bench_desktop_run" rename "$work/run.list"
    measure "exiftool rename" "$n" exiftool -q -q -m '-FileName<FileModifyDate' \
        -d '%Y%m%d_%H%M%S_MV%%-c.%%e' "$work/run"
    rm -rf "$work/master-$n"

    # Shooting times: real photos and movies made from the samples, read by stampwright and by
    # exiftool, beside the same stat floor.
    "$build/bench_make_files" "$work/master-$n" "$n" "${samples[@]}"
    find "$work/master-$n" -type f | sort >"$work/master-$n.list"
    : >"$work/master-$n.pairs"
    measure "camera floor stat" "$n" sh -c "'$build/bench_floor' stat <'$work/run.list'"
    measure "camera cli --time-from shot" "$n" \
        sh -c "'$build/stampwright-cli' --time-from shot <'$work/run.list' >'$work/run.report'"
    measure "camera exiftool -fast2" "$n" sh -c "exiftool -fast2 -q -q -m -s3 -DateTimeOriginal \
        -CreationDate -CreateDate -DateCreated -@ '$work/run.list' >'$work/run.report'"
    # exiftool takes minutes on the largest folders: pairs on the smaller ones only.
    [ "$n" -gt 10000 ] ||
        pair "camera exiftool -fast2 / cli --time-from shot" "$n" "exiftool -fast2 -q -q -m -s3 \
            -DateTimeOriginal -CreationDate -CreateDate -DateCreated -@ '$work/run.list' >/dev/null" \
            "'$build/stampwright-cli' --time-from shot <'$work/run.list' >/dev/null"
    rm -rf "$work/master-$n"
done

# Start-up: what a script that calls the tool once per file pays each time.
bash bench/startup.sh "$build" "$s/photo.JPG" >"$root/bench/startup.tsv"

bash bench/report.sh "$results" "$(git rev-parse --short HEAD)" "bench/run.sh ${sizes[*]}"
