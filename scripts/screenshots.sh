#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a virtual X server: the main window
# with a list typed in, the finished results window of a preview, the About box, and the
# clock photo window with the time its clock showed typed in, and Recent Runs over two runs
# recorded by the command line, one of them taken back. Everything is done by keyboard.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
root=$(pwd)
scripts/install-deps.sh
for tool in Xvfb:xvfb openbox:openbox xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
if [ -n "${need[*]:-}" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
quietly scripts/build.sh build

work=$(mktemp -d)
source scripts/virtual_desktop.sh
start_virtual_desktop :71 "$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" TZ=Europe/Berlin

mkdir "$work/Holiday"
for name in IMG_0041.JPG IMG_0042.JPG DSC01234.jpg MOV_0007.AVI; do
    echo "$name" >"$work/Holiday/$name"
    touch -d '2008-07-12 15:28:02 CEST' "$work/Holiday/$name"
done
# A photo of a clock showing 15:32:22, taken (by its file time) at 15:30:12.
convert -size 640x360 xc:white -fill black -pointsize 150 -gravity center \
    -annotate +0+0 '15:32:22' "$work/Holiday/IMG_0040.JPG"
touch -d '2008-07-12 15:30:12 CEST' "$work/Holiday/IMG_0040.JPG"
mkdir "$work/Trip"
for name in IMG_0101.JPG IMG_0102.JPG IMG_0103.JPG; do
    echo "$name" >"$work/Trip/$name"
    touch -d '2008-07-10 09:12:40 CEST' "$work/Trip/$name"
done
"$root/build/stampwright-cli" --rename "$work/Trip/IMG_0101.JPG" >/dev/null
"$root/build/stampwright-cli" --undo >/dev/null
sleep 1 # runs are told apart by the second they started
"$root/build/stampwright-cli" --rename --shift +0:2:10 "$work/Trip"/IMG_010[23].JPG >/dev/null
cd "$work/Holiday"
"$root/build/stampwright" >/dev/null 2>&1 &
app=$!

shoot() { sleep 0.5; import -frame -window "$(window "$1")" "$root/docs/$2"; }

window '^Stampwright$' >/dev/null
for name in IMG_0041.JPG IMG_0042.JPG DSC01234.jpg MOV_0007.AVI; do
    xdotool type --delay 2 "$work/Holiday/$name"
    xdotool key Return
done
xdotool key Tab Tab Tab Tab && xdotool type 2 && xdotool key Tab && xdotool type 10
shoot '^Stampwright$' main-window.png
xdotool key Return
shoot '^All 4 Batch Commands Created!$' results-window.png
xdotool key Escape
sleep 0.5
xdotool key F1
shoot '^About Stampwright$' about-box.png
xdotool key Escape
sleep 0.5
xdotool key alt+c
window '^Choose the Photo of a Clock$' >/dev/null
xdotool type --delay 2 "$work/Holiday/IMG_0040.JPG"
xdotool key Return
window '^Time Change from a Clock Photo$' >/dev/null
# The box starts at the photo's time, its year chosen: on to the minutes and the seconds.
# A full section moves on to the next by itself.
xdotool key Tab Tab Tab Tab && xdotool type 3222
shoot '^Time Change from a Clock Photo$' clock-photo-window.png
xdotool key Return
sleep 0.5
xdotool key alt+u
shoot '^Recent Runs$' recent-runs-window.png
xdotool key Escape
echo "screenshots written to docs/"
