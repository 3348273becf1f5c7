#!/usr/bin/env bash
# Installs, from Debian's packages only, what the build needs: `build` is a packager's build
# of both programs and the .deb (tests off); `all` (the default) adds what the tests, the
# fuzzers and the install checks need.
set -euo pipefail
set_name=${1:-all}

build_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libxcb1-dev
    libexiv2-dev libmediainfo-dev
    libopencv-core-dev libopencv-imgproc-dev libopencv-features2d-dev libopencv-calib3d-dev
    libjpeg-dev libheif-dev libfreetype-dev fonts-dejavu-core
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libfftw3-dev
    dpkg-dev file
)
test_packages=(
    libgtest-dev libgmock-dev libopencv-imgcodecs-dev
    tzdata locales-all libc-l10n
    clang libclang-rt-dev valgrind bindfs
    desktop-file-utils man-db groff-base
    libimage-exiftool-perl ffmpeg libheif-examples
    xvfb openbox xdotool
)
# Debian 13 split libheif's decoders and encoders into plugins; Debian 12 builds them into the
# library. HEIC photos are decoded with libde265, and the tests make them with x265.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $release in
bookworm) ;;
*)
    build_packages+=(libheif-plugin-libde265)
    test_packages+=(libheif-plugin-x265)
    ;;
esac
case $set_name in
build) packages=("${build_packages[@]}") ;;
all) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: scripts/install-deps.sh [build|all]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
