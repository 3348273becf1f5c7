#!/usr/bin/env bash
# The desktop program started with files, as a file manager's Open With starts it (one path
# relative to the folder it runs in, one absolute), on a virtual X server with a window
# manager: Rename It from the keyboard renames exactly those files, and the remembered folder
# is theirs, made absolute.
# Needs Xvfb, openbox and xdotool.
# Usage: opened_files_by_keyboard.sh PATH-TO-stampwright
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/virtual_desktop.sh"
start_virtual_desktop :75 "$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" TZ=UTC

mkdir "$work/Card"
echo one >"$work/Card/IMG_0001.JPG"
echo two >"$work/Card/IMG_0002.JPG"
echo left >"$work/Card/IMG_0003.JPG" # not opened: must stay as it is
touch -d '2011-11-11 11:11:11 UTC' "$work/Card/IMG_0001.JPG"
touch -d '2012-12-12 12:12:12 UTC' "$work/Card/IMG_0002.JPG" "$work/Card/IMG_0003.JPG"
(cd "$work" && exec "$program" Card/IMG_0002.JPG "$work/Card/IMG_0001.JPG" >/dev/null 2>&1) &
app=$!

xdotool windowactivate --sync "$(window '^Stampwright$')"
# As in the shooting-time test: the mnemonic moves to the check box, then back to Rename It.
xdotool key alt+s
xdotool key shift+Tab shift+Tab shift+Tab space
window '^Last chance to avoid Renaming Files$' >/dev/null
xdotool key shift+Tab Return
window '^All 2 Files Renamed!$' >/dev/null
xdotool key Escape
sleep 0.5
xdotool key Escape # quits, saving the profile

names=$(cd "$work/Card" && ls | tr '\n' ' ')
expected="20111111_111111_MV_0001.JPG 20121212_121212_MV_0002.JPG IMG_0003.JPG "
[ "$names" = "$expected" ] || { echo "named: $names; expected: $expected"; exit 1; }
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
grep -q "^Directory=$work/Card/\?$" "$work/config/stampwright.INI" ||
    { echo "profile: $(cat "$work/config/stampwright.INI")"; exit 1; }
echo "the files the program was started with were renamed: $names"
