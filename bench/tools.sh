# Sourced by the benchmark scripts: install_missing COMMAND:PACKAGE... installs, from Debian,
# the package of each command this machine lacks.
install_missing() {
    local need=() tool
    for tool in "$@"; do
        command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
    done
    if [ ${#need[@]} -gt 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
    fi
}

# match_bench_setup WORK: what both matching benchmarks start with. Installs what they run,
# builds the Release programs into $build, and unpacks into WORK/media (emptied first), without
# installing them, the Debian packages whose videos and pictures the events are drawn from;
# sets build, examples, trailer, street and cockatoo, and the clocks' zone.
match_bench_setup() {
    install_missing ffmpeg:ffmpeg /usr/bin/time:time
    build=$root/build-bench
    quietly scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DSTAMPWRIGHT_BENCH=ON
    rm -rf "$1"
    mkdir -p "$1/media"
    (cd "$1/media" && apt-get download -qq opencv-doc python3-imageio &&
        for deb in *.deb; do dpkg-deb -x "$deb" .; done)
    examples=$1/media/usr/share/doc/opencv-doc/examples/data
    trailer=$examples/Megamind.avi
    street=$examples/vtest.avi
    cockatoo=$1/media/usr/lib/python3/dist-packages/imageio/resources/images/cockatoo.mp4
    export TZ=UTC0 # the events' clocks are written as UTC
}
