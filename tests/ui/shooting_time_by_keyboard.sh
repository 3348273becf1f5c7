#!/usr/bin/env bash
# The desktop program driven by keyboard as X11 sends it, on a virtual X server with a window
# manager: a folder of photos and movies, the shooting-time box checked with its mnemonic,
# Rename It confirmed, and every file named by the time recorded in it (or, for a file that
# records none, by its modification time); then the run taken back from Recent Runs.
# Needs Xvfb, openbox and xdotool.
# Usage: shooting_time_by_keyboard.sh PATH-TO-stampwright SAMPLE-FOLDER
set -euo pipefail
program=$1
samples=$2
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/virtual_desktop.sh"
start_virtual_desktop :74 "$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" TZ=UTC

mkdir "$work/Card"
cp "$samples/f.dv" "$work/Card/MVI_0001.dv"     # records 2008-07-12 13:28:02
cp "$samples/m.mkv" "$work/Card/MVI_0002.mkv"   # records 2008-07-12 13:28:02 UTC
echo "no time" >"$work/Card/IMG_0003.JPG"        # records nothing
touch -d '2011-11-11 11:11:11 UTC' "$work/Card/"*
"$program" >/dev/null 2>&1 &
app=$!

xdotool windowactivate --sync "$(window '^Stampwright$')"
for name in MVI_0001.dv MVI_0002.mkv IMG_0003.JPG; do
    xdotool type --delay 2 "$work/Card/$name"
    xdotool key Return
done
# The mnemonic checks the box and moves there; back past Help and Quit to Rename It.
xdotool key alt+s
xdotool key shift+Tab shift+Tab shift+Tab space
window '^Last chance to avoid Renaming Files$' >/dev/null
xdotool key shift+Tab Return # from Cancel, the default, to OK
window '^All 3 Files Renamed!$' >/dev/null
xdotool key Escape
sleep 0.5

names=$(cd "$work/Card" && ls | tr '\n' ' ')
expected="20080712_132802_MV_0001.dv 20080712_132802_MV_0002.mkv 20111111_111111_MV_0003.JPG "
[ "$names" = "$expected" ] || { echo "named: $names; expected: $expected"; exit 1; }

# The run just made is the newest in Recent Runs, chosen already; Take Back, then OK.
take_back_newest_run 3
xdotool key Escape # quits, saving the profile

back=$(cd "$work/Card" && ls | tr '\n' ' ')
[ "$back" = "IMG_0003.JPG MVI_0001.dv MVI_0002.mkv " ] || { echo "after taking back: $back"; exit 1; }
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
grep -q '^TimeSource=shot$' "$work/config/stampwright.INI" ||
    { echo "profile: $(cat "$work/config/stampwright.INI")"; exit 1; }
echo "renamed by shooting time from the keyboard: $names; taken back from Recent Runs: $back"
