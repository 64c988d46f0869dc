#!/usr/bin/env bash
# Debian's Gradle, offline, as a game's build: it resolves the library from dist/repository as
# a file:// Maven repository, once as the whole jar and once as the host's platform classifier,
# and runs the pretend story (game/) with what it resolved. The runtime class path must be that
# one jar, byte for byte the one in dist/, and the story must print the records the bridge
# documents: the added record, the press, the release, the removed record. A classifier the
# repository does not have must fail to resolve.
# Usage: gradle_test.sh <gradle> <JDK home> <repository dir> <group:artifact:version> <dist dir> <host classifier>
set -euo pipefail
gradle=$1 jdk=$2 repository=$3 coordinates=$4 dist=$5 classifier=$6
game_source="$(dirname "$0")/game"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -d "$repository" ] || fail "no repository at $repository"

# build <dependency> <tasks...>: the game's build in a fresh copy, with a Gradle home of its own
# (nothing from ~/.gradle, no daemon left behind); output in $work/out and $work/err.
build() {
    local dependency=$1
    shift
    rm -rf "$work/game" "$work/home"
    cp -r "$game_source" "$work/game"
    local status=0
    env JAVA_HOME="$jdk" timeout 300 "$gradle" --offline --no-daemon --console=plain -q -g "$work/home" -p "$work/game" \
        "-PkiravelRepository=$(realpath "$repository" | sed 's|^|file://|')" "-PkiravelDependency=$dependency" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 124 ] || fail "gradle $* with $dependency did not finish within 300 s: $(cat "$work/out" "$work/err")"
    return "$status"
}

expected="story plugged: (1 pad 45e028e 2)
story pressed: (3 pad 0 1)
story released: (3 pad 0 0)
story unplugged: (2 pad 0 0)"
for case in ":kiravel-gamepad.jar" "$classifier:kiravel-gamepad-$classifier.jar"; do
    wanted=${case%%:*} jar="$dist/${case#*:}"
    dependency=$coordinates${wanted:+:$wanted}
    build "$dependency" printRuntimeClasspath run || fail "gradle could not build and run the game with $dependency: $(cat "$work/out" "$work/err")"
    runtime=$(sed -n 's/^runtime //p' "$work/out")
    [ "$(wc -l <<<"$runtime")" -eq 1 ] || fail "$dependency resolved to other than one file: $runtime"
    cmp -s "$runtime" "$jar" || fail "$dependency resolved to $runtime, which is not $jar"
    story=$(grep '^story ' "$work/out" || true)
    [ "$story" = "$expected" ] || fail "the story with $dependency printed:
$story
instead of:
$expected
(all of it: $(cat "$work/out" "$work/err"))"
    echo "gradle resolved $dependency to $(basename "$runtime") and ran the story"
done

if build "$coordinates:linux-riscv64-glibc" printRuntimeClasspath; then
    fail "a classifier the repository lacks resolved: $(cat "$work/out")"
fi
grep -q "Could not \(find\|resolve\)" "$work/err" || fail "the missing classifier failed for another reason: $(cat "$work/out" "$work/err")"
echo "a classifier the repository lacks is not found"
