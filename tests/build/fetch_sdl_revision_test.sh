#!/bin/bash
# Which Debian revision scripts/fetch-sdl.sh downloads, for source indexes as
# `apt-cache showsrc` prints them: the pinned one while it is listed, else a
# later revision of the same upstream tarball, else an error that names the
# way out.
set -u
fetch_sdl=$1
pins=$2
read -r _ sha tarball < <(grep '^3\.2\.10 ' "$pins")
other_sha=0000000000000000000000000000000000000000000000000000000000000000
failures=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# stanza <revision> <sha256> <tarball>
stanza() {
    printf 'Package: libsdl3\nVersion: %s\nChecksums-Sha256:\n %s 11727868 %s\n %s 26512 libsdl3_%s.debian.tar.xz\n\n' \
        "$1" "$2" "$3" "$other_sha" "$1"
}

# check <case> <expected revision or "error"> <index>
check() {
    local name=$1 expected=$2 index=$3 got status
    got=$(bash "$fetch_sdl" --pick-revision <<<"$index" 2>"$errors")
    status=$?
    if [ "$expected" = error ]; then
        if [ $status -eq 0 ]; then
            echo "FAIL $name: picked '$got', expected an error"; failures=$((failures + 1))
        elif ! grep -q 'SDL_TARBALL=' "$errors"; then
            echo "FAIL $name: the error does not name SDL_TARBALL:"; cat "$errors"
            failures=$((failures + 1))
        fi
    elif [ $status -ne 0 ] || [ "$got" != "$expected" ]; then
        echo "FAIL $name: picked '$got' (exit $status), expected $expected"; failures=$((failures + 1))
    fi
}

check pinned-listed 3.2.10+ds-1 "$(stanza 3.2.10+ds-1 "$sha" "$tarball")"
check pinned-among-later 3.2.10+ds-1 "$(stanza 3.2.10+ds-2 "$sha" "$tarball"; stanza 3.2.10+ds-1 "$sha" "$tarball")"
check later-revision-same-tarball 3.2.10+ds-3 "$(stanza 3.2.10+ds-2 "$sha" "$tarball"; stanza 3.2.10+ds-3 "$sha" "$tarball")"
check later-revisions-by-version 3.2.10+ds-10 "$(stanza 3.2.10+ds-10 "$sha" "$tarball"; stanza 3.2.10+ds-9 "$sha" "$tarball")"
check same-name-other-bytes error "$(stanza 3.2.10+ds-2 "$other_sha" "$tarball")"
check newer-upstream-only error "$(stanza 3.2.20+ds-1 "$other_sha" libsdl3_3.2.20+ds.orig.tar.xz)"
check empty-index error ""

[ $failures -eq 0 ] || exit 1
echo "fetch-sdl picks the pinned revision, a later one of the same tarball, or names SDL_TARBALL"
