#!/usr/bin/env bash
# The clock-matching benchmark: makes events with a known truth from videos Debian ships (see
# bench/make_match_event.sh), runs `stampwright-cli --match-clocks` on them and writes the
# answers against the truth, and the time and memory it took, into the "Matching cameras'
# clocks" section of bench/RESULTS.md.
# Usage: bench/match_clocks.sh [SPEED_PHOTOS_PER_CAMERA ...]   (default 33 167 500; 0 keeps the
# speed table RESULTS.md already holds and measures only the accuracy)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
speedSizes=("$@")
[ ${#speedSizes[@]} -gt 0 ] || speedSizes=(33 167 500)

scripts/install-deps.sh
source bench/tools.sh
work="$root/bench/work/match"
match_bench_setup "$work"

# slow_scene OUT: a minute of a room filmed at 8 frames a second, so that each frame is a
# second of an event that hardly changes: posters on its wall that never move, and four
# objects (opencv-doc's pictures of fruit, a butterfly, a fish) moved by hand now and then,
# each on its own beat of 4 to 7 seconds, to places that never repeat together.
slow_scene() {
    local d=$examples
    ffmpeg -nostdin -loglevel error -loop 1 -i "$d/home.jpg" -loop 1 -i "$d/board.jpg" \
        -loop 1 -i "$d/baboon.jpg" -loop 1 -i "$d/apple.jpg" -loop 1 -i "$d/butterfly.jpg" \
        -loop 1 -i "$d/HappyFish.jpg" -loop 1 -i "$d/orange.jpg" -filter_complex "
        [0]scale=960:720[room]; [1]scale=260:-2[board]; [2]scale=200:-2[poster];
        [3]scale=140:-2[apple]; [4]scale=120:-2[butterfly]; [5]scale=170:-2[fish];
        [6]scale=110:-2[orange];
        [room][board]overlay=40:40[a]; [a][poster]overlay=720:30[b];
        [b][apple]overlay=x='60+mod(37*floor(t*2),700)':y=520[c];
        [c][butterfly]overlay=x=420:y='80+mod(29*floor(t*8/6),500)'[d];
        [d][fish]overlay=x='100+mod(53*floor(t*1.6),600)':y='250+mod(17*floor(t*1.6),300)'[e];
        [e][orange]overlay=x='700-mod(41*floor(t*8/7),600)':y='400+mod(23*floor(t*8/7),250)'" \
        -t 60 -r 8 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$1"
}
section=$work/section.md

# run EVENT_DIR CAMERAS...: matches the cameras, leaving the answers in EVENT_DIR/answers and
# "seconds peak_KB" in EVENT_DIR/cost.
run() {
    local event=$1
    shift
    (cd "$event" && /usr/bin/time -o cost.raw -f "%e %M" "$build/stampwright-cli" --match-clocks \
        --evidence evidence "$@" >answers 2>errors || true)
    cat "$event/cost.raw" | tail -1 >"$event/cost"
}

# seconds "--shift -1d2:03:04" -> -93784; anything else -> unknown
seconds() {
    sed -n 's/.*--shift \([+-]\)\(\([0-9]*\)d\)\{0,1\}\([0-9]*\):\([0-9]*\):\([0-9]*\).*/\1 \3 \4 \5 \6/p' <<<"$1" |
        awk '{ s = ($2 == "" ? 0 : $2) * 86400 + $3 * 3600 + $4 * 60 + $5; if (NF == 4) s = $2 * 3600 + $3 * 60 + $4; print ($1 == "-" ? -s : s) }'
}

accuracy() {
    local title=$1 event=$2
    {
        echo
        echo "### $title"
        echo
        echo "| camera | truth (s) | answer | error (s) |"
        echo "|---|---:|---|---:|"
        tail -n +2 "$event/truth.tsv" | while IFS=$'\t' read -r camera truth; do
            local line answer error
            line=$(grep "^$camera: " "$event/answers" | head -1 || true)
            answer=${line#"$camera: "}
            got=$(seconds "$line")
            if [ "$truth" = unknown ]; then
                error=$([ -z "$got" ] && echo "none (rightly unknown)" || echo "WRONG: answered")
            elif [ -z "$got" ]; then
                error="unknown"
            else
                error=$((got - truth))
                error=${error#-}
            fi
            echo "| $camera | $truth | \`$answer\` | $error |"
        done
        grep "to true time" "$event/answers" | sed 's/^/Reference: `/; s/$/`/' || true
        read -r secs kb <"$event/cost"
        echo
        echo "Matched in $secs s, peak memory $((kb / 1024)) MB."
    } >>"$section"
}

: >"$section"
cat >>"$section" <<EOF
## Matching cameras' clocks

Made by \`bench/match_clocks.sh ${speedSizes[*]}\` at commit $(git rev-parse --short HEAD) on $(date -u +%F),
on $(nproc) cores. Each event is drawn by \`bench/make_match_event.sh\` from videos Debian ships:
the frames of a video are the event's moments (one second apart), photographed by five cameras
with their own crop, perspective, colour balance, gamma, noise, resolution, JPEG quality and
clock error (2 min 17 s fast; 3 d 4 h 5 s slow; 400 d 2 h 7 s fast), half of each camera's
shots at moments others may catch too; the first two cameras also shoot a static backdrop (a
street from another video) at many times, the trap; the fifth camera shot another video
altogether and must be unknown. Cam2 shoots raw photos (each a NEF-like TIFF whose only
picture of the scene is the JPEG it embeds as its preview), Cam3 HEIC photos (encoded by
heif-enc). Movies carry the event's sound at each camera's level with its own noise; with all
five cameras, a sixth, Film (1 min 35 s slow), only filmed: silent movies of stretches of the
video's frames, a key frame a second, so that only their pictures can place it. Times are the
files' own (photos' modification times, movies' header times).
EOF

# Accuracy: the event the matching was tuned on, and two it never saw.
quietly bash bench/make_match_event.sh "$build" "$trailer" "$cockatoo" "$street" \
    "$work/event-a" 5 80 3 1 4 7
run "$work/event-a" Cam1 Cam2 Cam3 Cam4 Cam5 Film
accuracy "Event A: an animated film's trailer (Megamind.avi of opencv-doc), 5 cameras x 80 photos of 3 MP, 16 movies, 4 silent films" "$work/event-a"
quietly bash bench/make_match_event.sh "$build" "$cockatoo" "$trailer" "$street" \
    "$work/event-b" 5 80 3 1 4 11
run "$work/event-b" Cam1 Cam2 Cam3 Cam4 Cam5 Film
accuracy "Event B, never tuned on: a cockatoo filmed by a hand-held camera (cockatoo.mp4 of python3-imageio), the film elsewhere, 5 cameras x 80 photos of 3 MP, 16 movies, 4 silent films" "$work/event-b"
slow_scene "$work/slow.mp4"
quietly bash bench/make_match_event.sh "$build" "$work/slow.mp4" "$cockatoo" "$work/slow.mp4" \
    "$work/event-c" 5 80 3 1 4 13 bursts
run "$work/event-c" Cam1 Cam2 Cam3 Cam4 Cam5 Film
accuracy "Event C, never tuned on: a slowly changing room (posters that never move, objects moved by hand now and then, made from opencv-doc's pictures), its corner photographed by Cam1 and Cam2 at trap times, one shot in four a burst of three (two in one second), the cockatoo elsewhere, 5 cameras x 80 photos of 3 MP and more, 16 movies, 4 silent films" "$work/event-c"

# Speed: three cameras of 12 MP JPEGs and their movies, at growing sizes.
results=bench/RESULTS.md
if [ "${speedSizes[*]}" = 0 ]; then
    { echo; echo "(The speed table below is kept from an earlier run of all sizes.)"; } >>"$section"
    sed -n "/^## Matching cameras' clocks/,\$p" "$results" | sed -n '/^### Speed/,$p' |
        sed '1s/^/\n/' >>"$section"
else
    {
        echo
        echo "### Speed: 3 cameras of 12 MP photos (JPEG, raw, HEIC) and 7 movies each"
        echo
        echo "| photos | movies | seconds | ms per photo | peak MB | answers |"
        echo "|---:|---:|---:|---:|---:|---|"
    } >>"$section"
fi
for n in "${speedSizes[@]}"; do
    [ "$n" != 0 ] || continue
    event=$work/speed-$n
    quietly bash bench/make_match_event.sh "$build" "$trailer" "$cockatoo" "$street" \
        "$event" 3 "$n" 12 1 7 5
    run "$event" Cam1 Cam2 Cam3
    read -r secs kb <"$event/cost"
    photos=$(find "$event" \( -name '*.jpg' -o -name '*.NEF' -o -name '*.heic' \) \
        -not -path '*/evidence/*' | wc -l)
    movies=$(find "$event" -name '*.mp4' | wc -l)
    echo "| $photos | $movies | $secs | $(echo "$secs * 1000 / $photos" | bc) | $((kb / 1024)) | $(tr '\n' ' ' <"$event/answers" | sed 's/|/\\|/g') |" >>"$section"
    rm -rf "$event"
done
[ "${speedSizes[*]}" = 0 ] || cat >>"$section" <<'TEXT'

Times are wall-clock seconds of one run on a machine that may be busy with other work; peak
memory is the largest process's (the tool's or one decoding worker's). A photo costs about
12 ms of processor time to decode at an eighth of its size and find its ORB features, in
worker processes one per processor that each take photo after photo; most of the rest goes
to the geometric checks of the candidate pairs, on every core. A HEIC photo whose thumbnail is too small (heif-enc makes
none) is decoded whole, at 12 MP, since HEVC has no reduced size: about 0.2 s of processor
time with libavcodec's decoder, which libheif is given for it (libheif's own took 0.6 s, and
0.1 s more turning the picture into RGB and back), so the HEIC camera's photos still cost
several times a JPEG's. The smallest run carries the fixed costs (the 21 movies' sound, the
vocabulary) over few photos.
TEXT

# The section replaces its earlier self at the end of RESULTS.md.
sed -i "/^## Matching cameras' clocks/,\$d" "$results"
cat "$section" >>"$results"
echo "Wrote the matching section of $results"
