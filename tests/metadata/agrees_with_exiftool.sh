#!/usr/bin/env bash
# Makes photos and movies with Debian's own tools (ffmpeg, exiftool, heif-enc, and two small Perl
# scripts that lay out a HEIC and an AVCHD recording date as cameras write them), with a summer
# and a winter shooting time, and checks in zones west and east of UTC (Tokyo's has no summer
# time, Berlin's has) that
# `stampwright-cli --time-from shot` names each by the time exiftool reads from the same file:
# a recorded wall clock as it stands, a movie header time (UTC) in the local zone.
# Usage: agrees_with_exiftool.sh PATH-TO-stampwright-cli
set -euo pipefail
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

still() { ffmpeg -loglevel error -f lavfi -i color=c=red:s=16x16:d=1 -frames:v 1 "$@"; }
movie() { ffmpeg -loglevel error -f lavfi -i color=c=red:s=16x16:d=0.2 "$@"; }
tag() { exiftool -q -overwrite_original "$@"; }
source "$here/exiftool_reading.sh"
colons() { echo "${1//-/:}"; }
# crw WALL: the smallest raw file of the cameras that record their clock as a count of seconds
# (the header, a root heap holding the image-properties heap, holding the time stamp record).
crw() {
    perl -e 'sub heap { my ($tag, $data) = @_; $data . pack("vvVVV", 1, $tag, length $data, 0, length $data) }
        print "II", pack("V", 26), "HEAPCCDR", pack("V", 0x10002), "\0" x 8,
            heap(0x300a, heap(0x180e, pack("VVV", $ARGV[0], 0, 0)))' "$(TZ=UTC date -d "$1" +%s)"
}

# make SEASON WALL UTC: the sample files of one season; each line of the index gives the
# file, the tag exiftool reads, and whether that tag holds a UTC time.
make() {
    local s=$1 wall=$2 utc=$3
    still "$s-exif.jpg" && tag "-DateTimeOriginal=$(colons "$wall")" '-ModifyDate=2011:11:11 11:11:11' "$s-exif.jpg"
    echo "$s-exif.jpg DateTimeOriginal wall"
    still "$s-xmp.jpg" && tag "-XMP-exif:DateTimeOriginal=$(colons "$wall")+05:30" "$s-xmp.jpg"
    echo "$s-xmp.jpg XMP-exif:DateTimeOriginal wall"
    still "$s-photoshop.jpg" && tag "-XMP-photoshop:DateCreated=$(colons "$wall")" "$s-photoshop.jpg"
    echo "$s-photoshop.jpg XMP-photoshop:DateCreated wall"
    still "$s-raw.tif" && tag "-DateTimeOriginal=$(colons "$wall")" -Make=NIKON "$s-raw.tif" &&
        mv "$s-raw.tif" "$s-raw.NEF"
    echo "$s-raw.NEF DateTimeOriginal wall"
    crw "$wall" >"$s-canon.CRW"
    echo "$s-canon.CRW DateTimeOriginal wall"
    still "$s-heic.jpg" && tag "-DateTimeOriginal=$(colons "$wall")" "$s-heic.jpg" &&
        heif-enc -q 50 "$s-heic.jpg" -o "$s-libheif.heic" >/dev/null &&
        perl "$here/camera_item_locations.pl" "$s-libheif.heic" "$s-camera.heic"
    echo "$s-camera.heic DateTimeOriginal wall"
    movie -metadata "creation_time=${utc/ /T}Z" "$s-header.mp4"
    echo "$s-header.mp4 CreateDate utc"
    movie -f mov "$s-phone.mov" &&
        tag "-Keys:CreationDate=$(colons "$wall")-07:00" '-QuickTime:CreateDate=2011:11:11 11:11:11' "$s-phone.mov"
    echo "$s-phone.mov Keys:CreationDate wall"
    movie -c:v mjpeg -metadata "date=${wall//-//}" "$s-slashes.avi"
    echo "$s-slashes.avi DateCreated wall"
    movie -c:v mjpeg -metadata "date=$(LC_ALL=C TZ=UTC date -d "$wall" '+%a %b %e %H:%M:%S %Y')" "$s-words.avi"
    echo "$s-words.avi DateCreated wall"
    movie -c:v libx264 -bsf:v filter_units=remove_types=6 -f h264 "$s-plain.h264" &&
        perl "$here/avchd_recording_date.pl" "$s-plain.h264" "$s-dated.h264" "$wall" 2 &&
        ffmpeg -loglevel error -f h264 -i "$s-dated.h264" -c copy "$s-dated.mp4" &&
        ffmpeg -loglevel error -i "$s-dated.mp4" -c copy -f mpegts -mpegts_m2ts_mode 1 "$s-avchd.mts"
    echo "$s-avchd.mts DateTimeOriginal wall"
    movie -metadata "creation_time=${utc/ /T}Z" "$s-header.mkv"
    echo "$s-header.mkv DateTimeOriginal utc"
    movie -metadata "creation_time=${wall/ /T}" -f dv -s 720x576 -r 25 -pix_fmt yuv420p "$s-tape.dv"
    echo "$s-tape.dv DateTimeOriginal wall"
}

# Files that record no shooting time keep their modification time, said first in the report.
fallback() {
    still "only-ifd0.jpg" && tag '-ModifyDate=2011:11:11 11:11:11' "only-ifd0.jpg"
    movie -f mpegts "no-date.mts"
    printf 'not a photo' >"garbage.JPG"
    touch -d '2009-02-03 04:05:06 UTC' only-ifd0.jpg no-date.mts garbage.JPG
    echo only-ifd0.jpg no-date.mts garbage.JPG
}

# exiv2 0.27.6 finds no Exif item in a HEIC as libheif writes it (with a base offset in each
# item location), while it reads cameras' layout (above); exiv2 0.28 reads both. Such a file
# is named by the time exiftool reads or falls back with the report saying so, never wrongly.
libheif_heic() {
    still base.jpg && tag '-DateTimeOriginal=2008:07:12 15:28:02' base.jpg &&
        heif-enc -q 50 base.jpg -o libheif.heic >/dev/null
    touch -d '2009-02-03 04:05:06 UTC' libheif.heic
}

{
    make summer "2008-07-12 15:28:02" "2008-07-12 13:28:02"
    make winter "2008-01-12 09:05:07" "2008-01-12 08:05:07"
} >index
read -r -a fallbacks <<<"$(fallback)"
libheif_heic

for zone in "${zones[@]}"; do
    while read -r file tagname kind; do
        value=$(read_tag "$tagname" "$file")
        expected=$(expected_stamp "$value" "$kind" "$zone")
        got=$(stamp_in "$(stampwright_report "$cli" "$file" "$zone")")
        if [ "$got" != "$expected" ]; then
            echo "$zone $file: exiftool reads '$value' ($kind), so $expected; stampwright says '$got'" >&2
            failures=$((failures + 1))
        fi
    done <index
    for file in "${fallbacks[@]}" libheif.heic; do
        report=$(stampwright_report "$cli" "$file" "$zone")
        expected=$(TZ=$zone date -d '2009-02-03 04:05:06 UTC' +%Y%m%d_%H%M%S)
        if [ "$file" = libheif.heic ] && [ "$(stamp_in "$report")" = 20080712_152802 ]; then
            continue
        fi
        if ! grep -qx "REM No shooting time recorded in \"$file\"; its modification time is used." <<<"$report" ||
            ! grep -q "^ren \"$file\" \"$expected" <<<"$report"; then
            echo "$zone $file: expected the modification time $expected with its REM line" >&2
            failures=$((failures + 1))
        fi
    done
done
checked=$(( ($(wc -l <index) + ${#fallbacks[@]} + 1) * ${#zones[@]} ))
echo "$((checked - failures)) passed, $failures failed"
# The check for real cameras' files finds the same tags on its own.
read -r -a camera_like <<<"$(cut -d' ' -f1 index | tr '\n' ' ') ${fallbacks[*]}"
bash "$here/agrees_on_camera_files.sh" "$cli" "${camera_like[@]}" || failures=$((failures + 1))
[ "$failures" -eq 0 ]
