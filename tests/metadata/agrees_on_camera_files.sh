#!/usr/bin/env bash
# Checks that `stampwright-cli --time-from shot` names real cameras' files by the time exiftool
# reads from them, in a zone west and one east of UTC. For each file it takes the tag the rule
# takes (photos: EXIF DateTimeOriginal, then its XMP forms; movies: the phone's creation date,
# the MTS, DV or AVI recording date, then the movie header date, which is UTC); a file with
# none of these must keep its modification time, with the report's line saying so.
# Usage: agrees_on_camera_files.sh PATH-TO-stampwright-cli FILE...
set -euo pipefail
cli=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/exiftool_reading.sh"

photo_tags=(EXIF:DateTimeOriginal:wall XMP-exif:DateTimeOriginal:wall
    XMP-photoshop:DateCreated:wall XMP-xmp:CreateDate:wall)
movie_tags=(Keys:CreationDate:wall H264:DateTimeOriginal:wall DV:DateTimeOriginal:wall
    RIFF:DateTimeOriginal:wall RIFF:DateCreated:wall QuickTime:CreateDate:utc
    Matroska:DateTimeOriginal:utc)

# recorded_tag FILE: "TAG KIND" of the first tag of the rule the file holds, if any
recorded_tag() {
    local candidates=("${photo_tags[@]}") candidate tag value
    [[ "$(exiftool -q -q -s3 -MIMEType "$1")" != video/* ]] || candidates=("${movie_tags[@]}")
    for candidate in "${candidates[@]}"; do
        tag=${candidate%:*}
        value=$(exiftool -q -q -s3 "-$tag" "$1")
        # A camera's empty date records nothing.
        if [ -n "$value" ] && [[ "$value" != 0000* ]] && read_tag "$tag" "$1" >/dev/null 2>&1; then
            echo "$tag ${candidate##*:}"
            return
        fi
    done
}

checked=0
failures=0
for file in "$@"; do
    read -r tag kind <<<"$(recorded_tag "$file")" || true
    for zone in America/New_York Europe/Berlin; do
        report=$(stampwright_report "$cli" "$file" "$zone")
        got=$(stamp_in "$report")
        checked=$((checked + 1))
        if [ -n "${tag:-}" ]; then
            value=$(read_tag "$tag" "$file")
            expected=$(expected_stamp "$value" "$kind" "$zone")
            why="exiftool reads $tag '$value' ($kind)"
        else
            expected=$(TZ=$zone date -r "$file" +%Y%m%d_%H%M%S)
            why="exiftool reads no recorded time: the modification time"
            grep -q '^REM No shooting time recorded in ' <<<"$report" || got="$got without its REM line"
        fi
        if [ "$got" != "$expected" ]; then
            echo "$zone $file: $why, so $expected; stampwright says '$got'" >&2
            failures=$((failures + 1))
        fi
    done
done
echo "$((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
