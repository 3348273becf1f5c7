# Sourced by the scripts that drive the desktop program on a virtual X server.
# start_virtual_desktop DISPLAY WORK: an X server on DISPLAY with a window manager, both
# ended, with the program in $app and the folder WORK, when the calling script exits.
start_virtual_desktop() {
    export DISPLAY=$1 QT_QPA_PLATFORM=xcb
    Xvfb "$DISPLAY" -screen 0 1100x720x24 >/dev/null 2>&1 &
    xvfb=$!
    app=
    trap 'kill $app $wm $xvfb 2>/dev/null; rm -rf "'"$2"'"' EXIT
    sleep 1
    openbox >/dev/null 2>&1 &
    wm=$!
    # Keys and window activation need the window manager running, not merely started: wait
    # until it answers for the desktops it manages.
    for _ in $(seq 100); do
        xdotool get_desktop >/dev/null 2>&1 && return
        sleep 0.1
    done
    echo "the window manager did not start" >&2
    exit 1
}

# The window's id once a visible window with this title exists.
window() {
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] &&
            { echo "$id"; return; }
        sleep 0.2
    done
    echo "no window '$1'" >&2
    exit 1
}

# From the main window, takes back the newest recorded run (which made COUNT changes) in
# Recent Runs, where it is chosen already, confirms, and closes Recent Runs again.
take_back_newest_run() {
    xdotool key alt+u
    xdotool windowactivate --sync "$(window '^Recent Runs$')"
    xdotool key alt+t
    window '^Take Back a Run$' >/dev/null
    xdotool key shift+Tab Return
    window "^All $1 Changes Taken Back!\$" >/dev/null
    xdotool key Escape
    sleep 0.5
    xdotool key Escape # closes Recent Runs
    sleep 0.5
}
