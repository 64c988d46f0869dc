#!/bin/bash
# scripts/fetch-sdl.sh against a fake apt (fake_apt.sh) that serves a made-up
# SDL tarball: unpacked when its bytes are the pinned ones, refused when apt
# hands over other bytes under the pinned name. The script runs from a copy
# of scripts/ beside a pins file made for that tarball.
#
# usage: fetch_sdl_download_test.sh <scripts dir>
set -u
scripts=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
name=libsdl3_3.2.10+ds.orig.tar.xz
mkdir -p "$scratch/tree/scripts" "$scratch/tree/cmake" "$scratch/bin"
cp -p "$scripts/fetch-sdl.sh" "$scripts/debian-archive.sh" "$scratch/tree/scripts/"
ln -s "$here/fake_apt.sh" "$scratch/bin/apt-get"
ln -s "$here/fake_apt.sh" "$scratch/bin/apt-cache"

# tarball <file> <CMakeLists.txt's text>: a source tarball of SDL3-3.2.10. Its bytes depend
# on the text alone (fixed order, owner and times), though the pinned case serves a copy of
# the very file whose SHA-256 is pinned rather than a second tarball of the same text.
tarball() {
    rm -rf "$scratch/src" && mkdir -p "$scratch/src/SDL3-3.2.10"
    echo "$2" >"$scratch/src/SDL3-3.2.10/CMakeLists.txt"
    tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cJf "$1" -C "$scratch/src" SDL3-3.2.10
}
tarball "$scratch/pinned.tar.xz" "project(SDL3)"
sha=$(sha256sum "$scratch/pinned.tar.xz" | cut -d' ' -f1)
echo "3.2.10 $sha $name" >"$scratch/tree/cmake/sdl-sources.txt"

failures=0
# check <case> <what the archive's tarball holds, or "pinned" for the pinned file itself>
#       <"unpacked" or the error's words>
check() {
    local case=$1 content=$2 expected=$3 archive="$scratch/archive" dest="$scratch/dest" status
    rm -rf "$archive" "$dest" && mkdir -p "$archive"
    if [ "$content" = pinned ]; then
        cp "$scratch/pinned.tar.xz" "$archive/$name"
        content="project(SDL3)"
    else
        tarball "$archive/$name" "$content"
    fi
    printf 'Package: libsdl3\nVersion: 3.2.10+ds-1\nChecksums-Sha256:\n %s 1 %s\n\n' "$sha" "$name" >"$archive/showsrc"
    : >"$scratch/log"
    FAKE_APT_ARCHIVE=$archive FAKE_APT_LOG=$scratch/log PATH="$scratch/bin:$PATH" \
        bash "$scratch/tree/scripts/fetch-sdl.sh" "$dest" >"$scratch/out" 2>&1
    status=$?
    if ! grep -qx 'apt-get source libsdl3=3.2.10+ds-1' "$scratch/log"; then
        echo "FAIL $case: the pinned revision was not downloaded; apt calls:"; cat "$scratch/log" "$scratch/out"
        failures=$((failures + 1))
    elif [ "$expected" = unpacked ]; then
        if [ $status -ne 0 ] || ! grep -qx "$content" "$dest/SDL3-3.2.10/CMakeLists.txt" 2>/dev/null; then
            echo "FAIL $case: exit $status, the source not unpacked:"; cat "$scratch/out"; failures=$((failures + 1))
        fi
    elif [ $status -eq 0 ] || [ -e "$dest/SDL3-3.2.10" ] || ! grep -qF "$expected" "$scratch/out"; then
        echo "FAIL $case: exit $status, expected an error saying '$expected' and no source:"; cat "$scratch/out"
        failures=$((failures + 1))
    fi
}

check pinned-bytes pinned unpacked
check other-bytes-same-name "project(SDL3) # other bytes" "does not have the pinned SHA-256 $sha"

[ $failures -eq 0 ] || exit 1
echo "fetch-sdl unpacks the pinned tarball and refuses other bytes under its name"
