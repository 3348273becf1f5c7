# Sourced: exiftool's reading of a file's recorded time, and stampwright's name for it, as the
# comparisons with exiftool need them.

# West of UTC with summer time, east with it, and east without it.
zones=(America/New_York Europe/Berlin Asia/Tokyo)

# A time as exiftool prints it, as "YYYY-MM-DD HH:MM:SS" (a zone it names is dropped: the
# recorded wall clock stands as it is); fails for text that is no time.
normal_time() {
    local raw
    raw=$(sed -E 's/^([0-9]{4})[:/]([0-9]{2})[:/]([0-9]{2})/\1-\2-\3/; s/([+-][0-9]{2}:[0-9]{2}|Z)$//' <<<"$1")
    TZ=UTC date -d "$raw" '+%Y-%m-%d %H:%M:%S'
}

# exiftool's reading of one tag, as normal_time gives it
read_tag() {
    normal_time "$(exiftool -q -q -s3 "-$1" "$2" | head -1)"
}

# expected_stamp VALUE KIND ZONE: the stamp a name starts with in ZONE for a recorded time,
# a camera's wall clock as it stands, a UTC header time shown in the zone.
expected_stamp() {
    if [ "$2" = utc ]; then
        TZ=$3 date -d "$1 UTC" +%Y%m%d_%H%M%S
    else
        date -d "$1" +%Y%m%d_%H%M%S
    fi
}

# stampwright_report CLI FILE ZONE: the CLI's report on FILE by its shooting time, in ZONE
stampwright_report() {
    TZ=$3 "$1" --time-from shot "$2" | tr -d '\r'
}

# The stamp the report's rename line gives the file.
stamp_in() {
    sed -n 's/^ren "[^"]*" "\([0-9_]\{15\}\).*/\1/p' <<<"$1"
}
