#!/usr/bin/env bash
# The window of an event's cameras driven by keyboard as X11 sends it, on a virtual X server
# with a window manager: two cameras' folders added through the folder chooser, their time
# changes looked for (the files share no moment, so the second stays unknown), its initials
# and time change typed into the table, Rename All confirmed, and the one run taken back from
# Recent Runs. Needs Xvfb, openbox and xdotool, and stampwright-cli beside the program.
# Usage: event_cameras_by_keyboard.sh PATH-TO-stampwright
set -euo pipefail
program=$1
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/virtual_desktop.sh"
start_virtual_desktop :75 "$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" TZ=UTC

mkdir "$work/Anna" "$work/Ben"
for name in IMG_0001.JPG IMG_0002.JPG; do echo "$name" >"$work/Anna/$name"; done
echo "DSC_0003" >"$work/Ben/DSC_0003.JPG"
touch -d '2011-11-11 11:11:11 UTC' "$work/Anna/"* "$work/Ben/"*
cd "$work"
"$program" >/dev/null 2>&1 &
app=$!

# Until the command-line tool the window started has ended: the program's only child before
# a run starts the readers of recorded times.
tool_ended() {
    sleep 0.3
    for _ in $(seq 300); do
        pgrep -P "$app" >/dev/null || return 0
        sleep 0.1
    done
    echo "the command-line tool did not end" >&2
    exit 1
}

xdotool windowactivate --sync "$(window '^Stampwright$')"
xdotool key alt+m
xdotool windowactivate --sync "$(window '^Cameras at One Event$')"
for folder in Anna Ben; do
    xdotool key alt+a
    xdotool windowactivate --sync "$(window "^Choose a Camera's Folder$")"
    xdotool type --delay 2 "$work/$folder"
    xdotool key Return
    tool_ended
done
xdotool key alt+f
tool_ended
# The table's label takes the keys there; down to Ben's row, right to its Initials cell.
xdotool key alt+c Down Right Right Right F2
xdotool type --delay 2 CD
xdotool key Return Right F2
xdotool type --delay 2 -- -0:02:17
xdotool key Return
xdotool key alt+n
window '^Last chance to avoid Renaming Files$' >/dev/null
xdotool key shift+Tab Return # from Cancel, the default, to OK
window '^All 3 Files Renamed!$' >/dev/null
xdotool key Escape
sleep 1

names=$(cd "$work" && ls Anna Ben | tr '\n' ' ')
expected="Anna: 20111111_111111_MV_0001.JPG 20111111_111111_MV_0002.JPG  Ben: 20111111_110854_CD_0003.JPG "
[ "$names" = "$expected" ] || { echo "named: $names; expected: $expected"; exit 1; }

xdotool key Escape # closes the window of the event's cameras
sleep 0.5
take_back_newest_run 3
xdotool key Escape # quits

back=$(cd "$work" && ls Anna Ben | tr '\n' ' ')
[ "$back" = "Anna: IMG_0001.JPG IMG_0002.JPG  Ben: DSC_0003.JPG " ] ||
    { echo "after taking back: $back"; exit 1; }
echo "renamed from the window of an event's cameras by keyboard: $names; taken back: $back"
