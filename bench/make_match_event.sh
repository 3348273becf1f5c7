#!/usr/bin/env bash
# Makes one clock-matching event with a known truth in OUT: photos drawn by
# bench_make_match_event from the frames of VIDEO (a video Debian ships), the backdrop trap from
# one frame of BACKDROP_VIDEO, the camera elsewhere from OTHER_VIDEO, and movies cut with ffmpeg
# whose sound is the event's own sound (at the camera's level, with its own noise) or, for the
# camera elsewhere, another sound; with all five cameras, a sixth that only films (silent movies
# of stretches of VIDEO's frames). Each movie's header time is its camera's clock at its start.
# Usage: bench/make_match_event.sh BUILD VIDEO OTHER_VIDEO BACKDROP_VIDEO OUT CAMERAS PHOTOS \
#        MEGAPIXELS SECONDS_PER_FRAME MOVIES SEED [OPTIONS]
# (OPTIONS as bench_make_match_event's: "jpeg", every camera stores JPEGs; "bursts")
set -euo pipefail
build=$1 video=$2 other=$3 backdropVideo=$4 out=$5 cameras=$6 photos=$7 megapixels=$8
secondsPerFrame=$9 movies=${10} seed=${11} options=${12:-}

rm -rf "$out"
mkdir -p "$out/frames" "$out/other" "$out/sound"
frames() { ffmpeg -loglevel error -i "$1" -vf "fps=$2" "$3/%04d.png"; }
frames "$video" 8 "$out/frames"
frames "$other" 8 "$out/other"
ffmpeg -loglevel error -ss 2 -i "$backdropVideo" -frames:v 1 "$out/backdrop.png"

"$build/bench_make_match_event" "$out/frames" "$out/other" "$out/backdrop.png" "$out" \
    "$cameras" "$photos" "$megapixels" "$secondsPerFrame" "$movies" "$seed" $options \
    >"$out/movies.tsv"

# The event's sound: a crowd's noise whose loudness wanders at random, never repeating; the
# camera elsewhere hears another crowd.
length=$(($(ls "$out/frames" | wc -l) * secondsPerFrame + 60))
crowd() {
    noise() { echo "anoisesrc=color=$1:seed=$2:duration=$length:sample_rate=16000"; }
    ffmpeg -loglevel error -f lavfi -i "$(noise pink "$1")" -f lavfi -i "$(noise brown "$2")" \
        -filter_complex "[1]lowpass=f=3,volume=40,aeval='0.1+abs(val(0))'[loudness];[0][loudness]amultiply" \
        -c:a pcm_s16le "$3"
}
crowd $((seed + 1)) $((seed + 2)) "$out/sound/event.wav"
crowd $((seed + 3)) $((seed + 4)) "$out/sound/other.wav"

# A film-only camera's movie: FIRST_FRAME's stretch of COUNT frames, one a second, framed,
# coloured and noisy in its own way, a key frame each second, no sound.
film() {
    local first=$1 count=$2 stamp=$3 path=$4
    mkdir -p "$(dirname "$path")"
    ffmpeg -nostdin -loglevel error -framerate "1/$secondsPerFrame" -start_number $((first + 1)) \
        -i "$out/frames/%04d.png" -frames:v "$count" \
        -vf "crop=iw*0.8:ih*0.85:iw*0.15:ih*0.05,scale=960:-2,eq=gamma=1.1:saturation=0.8,noise=alls=5:allf=t" \
        -r 5 -c:v libx264 -preset ultrafast -g 5 -pix_fmt yuv420p \
        -metadata creation_time="$stamp" "$path"
}

n=0
while IFS=$'\t' read -r camera name start clock level sound; do
    n=$((n + 1))
    stamp=$(date -u -d "@$clock" +%Y-%m-%dT%H:%M:%SZ)
    if [ "$sound" = film ]; then
        film "$start" "$level" "$stamp" "$out/$camera/$name"
        continue
    fi
    duration=$((10 + n % 20))
    ffmpeg -nostdin -loglevel error -f lavfi -i "color=c=gray:s=320x240:r=5:d=$duration" \
        -ss "$start" -t "$duration" -i "$out/sound/$sound.wav" \
        -f lavfi -i "anoisesrc=color=white:seed=$((seed + 100 + n)):amplitude=0.05:duration=$duration:sample_rate=16000" \
        -filter_complex "[1:a]volume=$level[a];[a][2:a]amix=inputs=2:normalize=0[m]" \
        -map 0:v -map "[m]" -c:v libx264 -preset ultrafast -c:a aac -ar 16000 -shortest \
        -metadata creation_time="$stamp" "$out/$camera/$name"
done <"$out/movies.tsv"
rm -rf "$out/frames" "$out/other" "$out/sound" "$out/backdrop.png"
