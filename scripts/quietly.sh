# Sourced by the scripts. quietly COMMAND...: runs COMMAND with its output kept aside, and
# shows that output only when COMMAND fails, so a quiet script never hides an error.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$log" >&2; echo "failed ($status): $*" >&2; }
    rm -f "$log"
    return "$status"
}
