#!/usr/bin/env bash
# Makes a JPEG and a TIFF-based raw with EXIF and XMP dates, an MP4 and a phone's MOV with
# Debian's own tools
# (ffmpeg, exiftool) and checks, in zones west and east of UTC, that after
# `stampwright-cli --write-recorded --shift +0:02:10` exiftool reads every recorded shooting
# time 2 min 10 s later in its own form and every other tag as before, that its validation
# finds nothing new, that the pictures decode to the same pixels, and that --undo gives back
# every byte.
# Usage: write_recorded_agrees_with_exiftool.sh PATH-TO-stampwright-cli
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
files=(photo.jpg raw.nef clip.mp4 phone.mov)
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tag() { exiftool -q -overwrite_original "$@"; }
tags() { exiftool -e -a -G1 -s --System:all --File:all --ExifTool:all "$@"; }
warnings() { exiftool -validate -warning -a -s "$1" | grep -v '^Validate ' || true; }

make_samples() {
    ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48 -frames:v 1 photo.jpg
    tag -Make=Maker '-DateTimeOriginal=2008:07:12 15:28:02' '-CreateDate=2008:07:12 15:28:02' \
        '-ModifyDate=2008:07:13 09:00:00' -SubSecTimeOriginal=42 -OffsetTimeOriginal=+02:00 \
        -GPSDateStamp=2008:07:12 -GPSTimeStamp=13:28:05 \
        '-XMP-exif:DateTimeOriginal=2008:07:12 15:28:02.42+02:00' \
        '-XMP-xmp:CreateDate=2008:07:12 15:28:02+02:00' '-XMP-xmp:ModifyDate=2008:07:13 09:00:00' \
        '-XMP-photoshop:DateCreated=2008:07:12 15:28:02' photo.jpg
    # A raw as the TIFF-based formats (NEF, ARW, PEF, DNG...) lay it out: IFDs, strips, XMP tag.
    ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48 -frames:v 1 -c:v tiff -f image2 raw.nef
    tag -Make=NIKON '-DateTimeOriginal=2008:07:12 15:28:02' '-CreateDate=2008:07:12 15:28:02' \
        '-ModifyDate=2008:07:13 09:00:00' -SubSecTimeOriginal=42 \
        '-XMP-xmp:CreateDate=2008:07:12 15:28:02+02:00' raw.nef
    ffmpeg -loglevel error -f lavfi -i testsrc=size=32x32:d=0.2 -c:v mpeg4 \
        -metadata creation_time=2008-07-12T13:28:02Z clip.mp4
    ffmpeg -loglevel error -f lavfi -i testsrc=size=32x32:d=0.2 -c:v mpeg4 \
        -metadata creation_time=2008-07-12T13:28:02Z phone.mov
    tag '-Keys:CreationDate=2008:07:12 15:28:02+02:00' phone.mov
    touch -d '2014-05-13 10:00:00' "${files[@]}"
}

# The decoded pixels of the photos, as hashes.
pixels() {
    ffmpeg -loglevel error -i photo.jpg -f md5 -
    ffmpeg -loglevel error -f image2 -c:v tiff -i raw.nef -f md5 -
}

# The tags whose values move, with what exiftool reads after +0:02:10.
expected_changes() {
    cat <<'LIST'
photo.jpg [IFD0] ModifyDate 2008:07:13 09:02:10
photo.jpg [ExifIFD] DateTimeOriginal 2008:07:12 15:30:12
photo.jpg [ExifIFD] CreateDate 2008:07:12 15:30:12
photo.jpg [XMP-exif] DateTimeOriginal 2008:07:12 15:30:12.42+02:00
photo.jpg [XMP-photoshop] DateCreated 2008:07:12 15:30:12
photo.jpg [XMP-xmp] CreateDate 2008:07:12 15:30:12+02:00
photo.jpg [XMP-xmp] ModifyDate 2008:07:13 09:02:10
raw.nef [IFD0] ModifyDate 2008:07:13 09:02:10
raw.nef [ExifIFD] DateTimeOriginal 2008:07:12 15:30:12
raw.nef [ExifIFD] CreateDate 2008:07:12 15:30:12
raw.nef [XMP-xmp] CreateDate 2008:07:12 15:30:12+02:00
LIST
    for movie in clip.mp4 phone.mov; do
        for name in '[QuickTime] CreateDate' '[QuickTime] ModifyDate' '[Track1] TrackCreateDate' \
            '[Track1] TrackModifyDate' '[Track1] MediaCreateDate' '[Track1] MediaModifyDate'; do
            echo "$movie $name 2008:07:12 13:30:12"
        done
    done
    echo "phone.mov [Keys] CreationDate 2008:07:12 15:30:12+02:00"
}

# Every tag as "FILE [GROUP] NAME VALUE", one a line.
table() {
    for file in "${files[@]}"; do
        tags "$file" | sed -E "s/^(\[[^]]*\]) +([^ ]+) +: /$file \1 \2 /"
    done
}

for zone in America/New_York Europe/Berlin Asia/Tokyo; do
    rm -rf -- "$zone" && mkdir -p "$zone/state" && cd "$zone"
    make_samples
    table >before.txt
    for file in "${files[@]}"; do warnings "$file" >"$file.warnings"; done
    pixels >pixels.md5
    sha256sum "${files[@]}" >bytes.sha256
    stat -c '%n %Y' "${files[@]}" >times.txt

    TZ=$zone XDG_STATE_HOME=$PWD/state "$cli" --write-recorded --shift +0:02:10 \
        "${files[@]}" >run.txt || fail "$zone: the run failed: $(cat run.txt)"
    table >after.txt
    # The lines that changed, with their new values, must be exactly the expected ones.
    if ! diff <(comm -13 <(sort before.txt) <(sort after.txt)) <(expected_changes | sort) >changes.diff; then
        fail "$zone: exiftool reads other changes than expected:"; cat changes.diff
    fi
    if [ "$(comm -23 <(sort before.txt) <(sort after.txt) | wc -l)" -ne "$(expected_changes | wc -l)" ]; then
        fail "$zone: a tag was lost or added"
    fi
    pixels | diff pixels.md5 - >/dev/null || fail "$zone: a picture decodes differently"
    for file in "${files[@]}"; do
        diff "$file.warnings" <(warnings "$file") >/dev/null || fail "$zone: new warnings in $file"
    done
    stat -c '%n %Y' "${files[@]}" | diff times.txt - >/dev/null ||
        fail "$zone: a modification time changed"

    TZ=$zone XDG_STATE_HOME=$PWD/state "$cli" --undo >undo.txt || fail "$zone: undo failed"
    sha256sum --quiet -c bytes.sha256 || fail "$zone: undo did not give back every byte"
    [ "$(ls -A | grep -c stampwright)" -eq 0 ] || fail "$zone: a stray file was left"
    cd "$work"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "exiftool reads every recorded time 2 min 10 s later, nothing else changed, undo restored every byte"
