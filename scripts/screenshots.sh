#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a virtual X server: the main window
# with a list typed in, the finished results window of a preview, the About box, and the
# clock photo window with the time its clock showed typed in, Recent Runs over two runs
# recorded by the command line, one of them taken back, and the window of an event's cameras
# with two cameras' folders and a time change typed in. Everything is done by keyboard.
# The files lie in a home folder's Pictures, as a user's would: a private /home (a tmpfs in a
# mount namespace of the script's own) holds /home/anna, so nothing of the machine's is touched.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${STAMPWRIGHT_PRIVATE_HOME:-}" ]; then
    exec env STAMPWRIGHT_PRIVATE_HOME=1 unshare --mount --propagation private bash "$0" "$@"
fi
mount -t tmpfs tmpfs /home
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

desktop=$(mktemp -d)
source scripts/virtual_desktop.sh
start_virtual_desktop :71 "$desktop"
export HOME=/home/anna
work=$HOME/Pictures
mkdir -p "$work"
export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state" TZ=Europe/Berlin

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
# Two cameras at a party.
mkdir -p "$work/Party/Anna" "$work/Party/Ben"
for name in IMG_2201.JPG IMG_2202.JPG IMG_2203.JPG; do echo "$name" >"$work/Party/Anna/$name"; done
for name in DSC_0417.JPG DSC_0418.JPG; do echo "$name" >"$work/Party/Ben/$name"; done
touch -d '2008-07-12 21:03:10 CEST' "$work/Party"/*/*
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
sleep 0.5
xdotool key alt+m
window '^Cameras at One Event$' >/dev/null
for folder in Anna Ben; do
    xdotool key alt+a
    window "^Choose a Camera's Folder$" >/dev/null
    xdotool type --delay 2 "$work/Party/$folder"
    xdotool key Return
    sleep 2 # the cameras are read by the command-line tool
done
# The table's label takes the keys there; down to Ben's row, right to its Initials cell.
xdotool key alt+c Down Right Right Right F2
xdotool type --delay 2 BB
xdotool key Return Right F2
xdotool type --delay 2 -- -0:02:17
xdotool key Return
shoot '^Cameras at One Event$' event-cameras-window.png
xdotool key Escape
echo "screenshots written to docs/"
