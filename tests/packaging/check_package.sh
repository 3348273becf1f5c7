#!/usr/bin/env bash
# Builds the Debian package as a packager would, installs it with apt as a user would, and
# checks that the installed programs start and that the parts the command-line tool opens at
# run time came with it: a movie's recorded time is read (the metadata part) and two folders
# are matched (the matching part). Meant for a bare root of each release:
#   sudo bash scripts/bare-debian.sh trixie 'bash tests/packaging/check_package.sh'
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/package.sh >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./build/stampwright_*.deb >/dev/null
dpkg-query -W -f='installed ${Package} ${Version}\n' stampwright

stampwright --version
# Evidence pictures write file names in this font, opened by its path.
test -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ||
    { echo "the captions' font did not come with the package" >&2; exit 1; }
stampwright-cli --version
samples=$PWD/tests/fuzz/corpus/metadata_reader
cards=$(mktemp -d)
trap 'rm -rf "$cards"' EXIT
mkdir "$cards/Anna" "$cards/Ben"
cp "$samples/f.dv" "$cards/Anna/MVI_0001.dv" # records 2008-07-12 13:28:02
cp "$samples/m.mkv" "$cards/Ben/MVI_0002.mkv"
read_time=$(TZ=UTC stampwright-cli --time-from shot "$cards/Anna/MVI_0001.dv" | grep '^ren')
case $read_time in
*20080712_132802_MV_0001.dv*) echo "recorded time read: $read_time" ;;
*) echo "the recorded time was not read: $read_time" >&2; exit 1 ;;
esac
status=0
matched=$(stampwright-cli --match-clocks "$cards/Anna" "$cards/Ben" 2>&1) || status=$?
# Two cards that share no moment: an answer for the second camera, whatever it is, shows that
# the matching part loaded and ran; a missing part exits 2.
case $status:$matched in
[01]:*Ben:*) echo "matched: $matched" ;;
*) echo "--match-clocks failed ($status): $matched" >&2; exit 1 ;;
esac
echo "the package installs, starts, reads recorded times and matches"
