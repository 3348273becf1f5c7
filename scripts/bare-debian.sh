#!/usr/bin/env bash
# Runs COMMAND in a bare Debian root of RELEASE (bookworm is Debian 12, trixie Debian 13), as
# a user's fresh machine would: a cached `debootstrap --variant=minbase RELEASE` base is copied
# afresh for every run, a clean clone of this repository's HEAD goes to /src in it, and COMMAND
# runs there as root with a bare environment. The copy is removed afterwards, whatever happened.
#
#   scripts/bare-debian.sh trixie 'bash scripts/test.sh'
#
# Environment: STAMPWRIGHT_BARE_CACHE, the folder of the cached bases and of the downloaded
# packages, one subfolder per release (default /var/cache/stampwright-bare);
# STAMPWRIGHT_BARE_SHARE, a host folder mounted at /share in the root (to carry a built package
# from one root to another).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
usage="usage: scripts/bare-debian.sh bookworm|trixie COMMAND"
release=${1:?$usage}
command_text=${2:?$usage}

fail() {
    echo "bare-debian: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap, chroot and mounts need it)"
case $release in
bookworm) release_name="Debian 12" ;;
trixie) release_name="Debian 13" ;;
*) fail "unknown release '$release'; $usage" ;;
esac

cache=${STAMPWRIGHT_BARE_CACHE:-/var/cache/stampwright-bare}/$release
base=$cache/base
archives=$cache/archives
mkdir -p "$cache" "$archives"

# The first Debian mirror of the machine's own apt sources; never written into the repository.
own_mirror() {
    local mirror
    mirror=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
        grep -v security | head -1)
    [ -n "$mirror" ] || mirror=$(grep -hsE '^deb ' /etc/apt/sources.list | awk '{print $2}' |
        grep -v security | head -1)
    echo "$mirror"
}

# The machine's own Debian sources, with its release's suites renamed to RELEASE's, so the
# root gets updates and security fixes from the same mirrors as this machine.
own_sources() {
    local host_release
    host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E "/^Suites:/s/\b$host_release\b/$release/g" /etc/apt/sources.list.d/debian.sources
    else
        echo "Types: deb"
        echo "URIs: $(own_mirror)"
        echo "Suites: $release $release-updates"
        echo "Components: main"
    fi
}

make_base() {
    command -v debootstrap >/dev/null || {
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            debootstrap
    }
    local mirror partial=$cache/base.partial
    mirror=$(own_mirror)
    [ -n "$mirror" ] || fail "no Debian mirror found in /etc/apt/sources*"
    rm -rf --one-file-system "$partial"
    echo "bare-debian: making the base root from $mirror (once; cached in $base)"
    debootstrap --variant=minbase "$release" "$partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -30 "$cache/debootstrap.log" >&2; fail "debootstrap failed"; }
    own_sources >"$partial/etc/apt/sources.list.d/debian.sources"
    rm -f "$partial/etc/apt/sources.list"
    # No package may start a service inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$partial/usr/sbin/policy-rc.d"
    chmod 755 "$partial/usr/sbin/policy-rc.d"
    mv "$partial" "$base"
}
[ -x "$base/bin/bash" ] || make_base

run_root=$(mktemp -d "$cache/run.XXXXXX")
mounts=()
cleanup() {
    local status=$?
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -R "${mounts[$i]}" 2>/dev/null || umount -Rl "${mounts[$i]}" 2>/dev/null || true
    done
    if findmnt -rn -o TARGET | grep -q "^$run_root/"; then
        echo "bare-debian: mounts left under $run_root; not removing it" >&2
    else
        rm -rf --one-file-system "$run_root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cp -a "$base/." "$run_root/"
git clone -q --no-local "$repo" "$run_root/src"
cp /etc/resolv.conf "$run_root/etc/resolv.conf"

mount_into() { # SOURCE TARGET [OPTIONS...]
    local target=$run_root$2
    mkdir -p "$target"
    mount "${@:3}" "$1" "$target"
    mounts+=("$target")
    # Unmounting the copy must never reach the machine's own mounts.
    [ "$1" != /dev ] || mount --make-rslave "$target"
}
mount_into proc /proc -t proc
mount_into sysfs /sys -t sysfs
mount_into /dev /dev --rbind # /dev/fuse for the FUSE case, /dev/shm, /dev/pts
mount_into "$archives" /var/cache/apt/archives --bind
[ -z "${STAMPWRIGHT_BARE_SHARE:-}" ] || mount_into "$STAMPWRIGHT_BARE_SHARE" /share --bind

echo "bare-debian: running '$command_text' in a fresh bare $release_name root"
chroot "$run_root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 CI="${CI:-}" /bin/bash -c "cd /src && $command_text"
