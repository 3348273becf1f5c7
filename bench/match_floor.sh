#!/usr/bin/env bash
# Matching's reading of JPEGs against its floor, side by side in one run: an event of three
# cameras of 12 MP JPEGs (PHOTOS each, default 500, and 7 movies each) is matched by
# `stampwright-cli --match-clocks`, then the same photos are only decoded, in grey at the size
# the matcher decodes them at, on every processor (bench_decode_floor). Writes the section
# "Matching against the decoding floor" of bench/RESULTS.md, before the matching section.
# Usage: bench/match_floor.sh [PHOTOS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
photos=${1:-500}

scripts/install-deps.sh
source bench/tools.sh
work="$root/bench/work/floor"
match_bench_setup "$work"

event=$work/event
quietly bash bench/make_match_event.sh "$build" "$trailer" "$cockatoo" "$street" "$event" 3 \
    "$photos" 12 1 7 5 jpeg
(cd "$event" && /usr/bin/time -o matched.cost -f "%e %M" "$build/stampwright-cli" \
    --match-clocks Cam1 Cam2 Cam3 >answers 2>/dev/null || true)
find "$event" -name '*.jpg' | sort >"$event/photos"
/usr/bin/time -o "$event/floor.cost" -f "%e %M" "$build/bench_decode_floor" <"$event/photos" \
    >/dev/null
read -r matched matchedKb < <(tail -1 "$event/matched.cost")
read -r floor floorKb < <(tail -1 "$event/floor.cost")
count=$(wc -l <"$event/photos")

section=$work/section.md
cat >"$section" <<TEXT
## Matching against the decoding floor

Made by \`bench/match_floor.sh $photos\` at commit $(git rev-parse --short HEAD) on $(date -u +%F), on $(nproc) cores,
one after the other in one run: an event of 3 cameras of 12 MP JPEGs ($count photos, 21
movies) drawn as in the matching section below, matched by \`stampwright-cli --match-clocks\`,
then the same photos only decoded in grey at the size the matcher decodes them at (libjpeg's
1/8 scale), on every processor, by \`bench_decode_floor\`.

| run | seconds | ms per photo | peak MB | time / floor |
|---|---:|---:|---:|---:|
| floor: decoding only | $floor | $(echo "$floor * 1000 / $count" | bc) | $((floorKb / 1024)) | 1.00 |
| stampwright-cli --match-clocks | $matched | $(echo "$matched * 1000 / $count" | bc) | $((matchedKb / 1024)) | $(echo "scale=2; $matched / $floor" | bc) |

Answers: $(tr '\n' ' ' <"$event/answers" | sed 's/|/\\|/g')

TEXT

# The section replaces its earlier self, just before the matching section.
results=bench/RESULTS.md
awk -v section="$section" '
    /^## Matching against the decoding floor/ { skipping = 1; next }
    skipping && /^## / { skipping = 0 }
    skipping { next }
    /^## Matching cameras. clocks/ { while ((getline line < section) > 0) print line }
    { print }' "$results" >"$work/results.md"
mv "$work/results.md" "$results"
echo "Wrote the decoding floor section of $results"
