#!/usr/bin/env bash
# Makes the README's evidence picture from a video Debian ships (cockatoo.mp4 of
# python3-imageio, unpacked here rather than installed): Jürgen's camera photographs twelve of its
# moments; Müller's phone, its clock 2 min 17 s fast, photographs the same moments held upright,
# so its photos are stored sideways with EXIF orientation 6, as phones store them. The picture
# stampwright-cli --match-clocks --evidence draws of their strongest moment shows both upright,
# with both names as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
scripts/install-deps.sh
quietly scripts/build.sh build

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -qq python3-imageio 2>/dev/null && dpkg-deb -x ./*.deb media)
video=$work/media/usr/lib/python3/dist-packages/imageio/resources/images/cockatoo.mp4
anna=$work/Jürgen
phone=$work/Müller
mkdir -p "$anna" "$phone"
# The moments: the video's frames a second apart, as decoding from its start gives them.
mkdir "$work/frames"
ffmpeg -loglevel error -i "$video" -vf fps=1 "$work/frames/%02d.png"
start=$(date -u -d '2024-06-01 14:00:00' +%s)
for moment in $(seq -w 1 12); do
    shot=$((start + 10#$moment * 60))
    ffmpeg -loglevel error -i "$work/frames/$moment.png" -q:v 3 "$anna/Jürgen_00$moment.jpg"
    # The phone's view: a portrait part of the scene, stored turned a quarter to the left.
    ffmpeg -loglevel error -i "$work/frames/$moment.png" -q:v 3 \
        -vf "crop=540:720:420:0,transpose=2" "$phone/Müller-Ärger_00$moment.jpg"
    exiftool -q -overwrite_original -Orientation#=6 "$phone/Müller-Ärger_00$moment.jpg"
    touch -d "@$shot" "$anna/Jürgen_00$moment.jpg"
    touch -d "@$((shot + 137))" "$phone/Müller-Ärger_00$moment.jpg"
done
TZ=UTC0 build/stampwright-cli --match-clocks --evidence "$work/evidence" "$anna" "$phone"
cp "$work"/evidence/*-1.jpg "$root/docs/evidence-example.jpg"
