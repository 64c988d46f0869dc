#!/bin/bash
# scripts/fetch-glibc-sysroot.sh against a fake apt (fake_apt.sh) and a
# KIRAVEL_GLIBC_DEBS directory, with two made-up packages pinned: one
# supplied in the directory, one downloaded. The sysroot is made when both
# have their pinned bytes; other bytes from either way are refused and no
# sysroot is left. The script runs from a copy of scripts/ beside a pins file
# made for those packages.
#
# usage: fetch_glibc_sysroot_test.sh <scripts dir>
set -u
scripts=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/tree/cmake" "$scratch/bin"
cp -p "$scripts/fetch-glibc-sysroot.sh" "$scripts/debian-archive.sh" "$scratch/tree/scripts/"
ln -s "$here/fake_apt.sh" "$scratch/bin/apt-get"

# deb <file> <package> <header's text>: a package holding usr/include/<package>.h, whose bytes
# depend on the text alone (SOURCE_DATE_EPOCH fixes the times, --root-owner-group the owner).
# The pinned cases serve copies of the very files whose SHA-256 is pinned.
deb() {
    local root="$scratch/deb-root"
    rm -rf "$root" && mkdir -p "$root/DEBIAN" "$root/usr/include"
    printf 'Package: %s\nVersion: 1.0\nArchitecture: amd64\nMaintainer: nobody\nDescription: fixture\n' "$2" >"$root/DEBIAN/control"
    echo "$3" >"$root/usr/include/$2.h"
    SOURCE_DATE_EPOCH=0 dpkg-deb --build --root-owner-group "$root" "$1" >/dev/null
}
mkdir -p "$scratch/pinned"
for package in fake-supplied fake-downloaded; do
    deb "$scratch/pinned/${package}_1.0_amd64.deb" $package "pinned"
    echo "amd64 $package 1.0 $(sha256sum "$scratch/pinned/${package}_1.0_amd64.deb" | cut -d' ' -f1)"
done >"$scratch/tree/cmake/glibc-sysroot.txt"

failures=0
# check <case> <package given other bytes, or "none"> <"made" or the error's words>
check() {
    local case=$1 wrong=$2 expected=$3 status
    local supplied="$scratch/supplied" archive="$scratch/archive" dest="$scratch/dest"
    rm -rf "$supplied" "$archive" "$dest" && mkdir -p "$supplied" "$archive"
    cp "$scratch/pinned/fake-supplied_1.0_amd64.deb" "$supplied/"
    cp "$scratch/pinned/fake-downloaded_1.0_amd64.deb" "$archive/"
    case $wrong in
    fake-supplied) deb "$supplied/fake-supplied_1.0_amd64.deb" fake-supplied "other bytes" ;;
    fake-downloaded) deb "$archive/fake-downloaded_1.0_amd64.deb" fake-downloaded "other bytes" ;;
    esac
    : >"$scratch/log"
    KIRAVEL_GLIBC_DEBS=$supplied FAKE_APT_ARCHIVE=$archive FAKE_APT_LOG=$scratch/log PATH="$scratch/bin:$PATH" \
        bash "$scratch/tree/scripts/fetch-glibc-sysroot.sh" amd64 "$dest" >"$scratch/out" 2>&1
    status=$?
    if [ "$(grep ' download ' "$scratch/log")" != "apt-get download fake-downloaded:amd64=1.0" ]; then
        echo "FAIL $case: expected one download, of fake-downloaded; apt calls:"; cat "$scratch/log" "$scratch/out"
        failures=$((failures + 1))
    elif [ "$expected" = made ]; then
        if [ $status -ne 0 ] || ! grep -qx pinned "$dest/amd64/usr/include/fake-supplied.h" 2>/dev/null ||
            ! grep -qx pinned "$dest/amd64/usr/include/fake-downloaded.h" 2>/dev/null; then
            echo "FAIL $case: exit $status, the sysroot not made from both packages:"; cat "$scratch/out"
            failures=$((failures + 1))
        fi
    elif [ $status -eq 0 ] || [ -e "$dest/amd64" ] || ! grep -qF "$expected" "$scratch/out"; then
        echo "FAIL $case: exit $status, expected an error saying '$expected' and no sysroot:"; cat "$scratch/out"
        failures=$((failures + 1))
    fi
}

check both-pinned none made
check downloaded-other-bytes fake-downloaded "fake-downloaded_1.0_amd64.deb does not have the SHA-256"
check supplied-other-bytes fake-supplied "fake-supplied_1.0_amd64.deb does not have the SHA-256"

[ $failures -eq 0 ] || exit 1
echo "fetch-glibc-sysroot makes the sysroot from the pinned packages and refuses other bytes"
