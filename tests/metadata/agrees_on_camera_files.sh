#!/usr/bin/env bash
# Checks that `stampwright-cli --time-from shot` names real cameras' files by the time exiftool
# reads from them, in zones west and east of UTC. For each file it takes the tag the rule
# takes (photos: EXIF DateTimeOriginal, or the time stamp of Canon's older raw format, then its
# XMP forms; movies: the phone's creation date, the MTS, DV or AVI recording date, then the
# movie header date, which is UTC); a file with none of these must keep its modification time,
# with the report's line saying so.
# Usage: agrees_on_camera_files.sh PATH-TO-stampwright-cli FILE...
set -euo pipefail
cli=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/exiftool_reading.sh"

photo_tags=(EXIF:DateTimeOriginal:wall CanonRaw:DateTimeOriginal:wall
    XMP-exif:DateTimeOriginal:wall XMP-photoshop:DateCreated:wall XMP-xmp:CreateDate:wall)
movie_tags=(Keys:CreationDate:wall H264:DateTimeOriginal:wall DV:DateTimeOriginal:wall
    RIFF:DateTimeOriginal:wall RIFF:DateCreated:wall QuickTime:CreateDate:utc
    Matroska:DateTimeOriginal:utc)

# recorded_time FILE: "TAG KIND TIME" for the first tag of the rule the file holds, if any,
# from one exiftool run (with -f it prints "-" for each tag missing, in the order asked).
recorded_time() {
    local all=("${photo_tags[@]}" "${movie_tags[@]}") values first=1 count=${#photo_tags[@]} i
    local names=("${all[@]%:*}")
    mapfile -t values < <(exiftool -q -q -f -s3 -MIMEType "${names[@]/#/-}" "$1")
    [[ "${values[0]}" != video/* ]] || { first=$((1 + count)); count=${#movie_tags[@]}; }
    for ((i = first; i < first + count; i++)); do
        local candidate=${all[i - 1]} when
        # A camera's empty date records nothing.
        if [ "${values[i]}" != - ] && [[ "${values[i]}" != 0000* ]] &&
            when=$(normal_time "${values[i]}" 2>/dev/null); then
            echo "${candidate%:*} ${candidate##*:} $when"
            return
        fi
    done
}

checked=0
failures=0
for file in "$@"; do
    read -r tag kind value <<<"$(recorded_time "$file")" || true
    for zone in "${zones[@]}"; do
        report=$(stampwright_report "$cli" "$file" "$zone")
        got=$(stamp_in "$report")
        checked=$((checked + 1))
        if [ -n "${tag:-}" ]; then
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
