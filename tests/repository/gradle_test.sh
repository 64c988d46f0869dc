#!/usr/bin/env bash
# Debian's Gradle, offline, as a game's build: with the README's Gradle lines, pointed at
# dist/repository as a file:// Maven repository, it resolves the library as the host's platform
# classifier (the line the README gives) and as the whole jar (the line it leaves commented out),
# and runs the pretend story (game/) with what it resolved. The runtime class path must be that
# one jar, byte for byte the one in dist/, and the story must print the records the bridge
# documents: the added record, the press, the release, the removed record. A classifier the
# repository does not have must fail to resolve.
# Usage: gradle_test.sh <gradle> <JDK home> <repository dir> <group:artifact:version> <dist dir> <host classifier> <README>
set -euo pipefail
gradle=$1 jdk=$2 repository=$3 coordinates=$4 dist=$5 classifier=$6 readme=$7
game_source="$(dirname "$0")/game"
# shellcheck source=readme_build.sh
. "$(dirname "$0")/readme_build.sh"

# The README's Gradle block, with the repository's real place in it.
gradle_lines=$(readme_block groovy Gradle "url 'file:///path/to/dist/repository'")

# build <dependencies.gradle> <tasks...>: the game's build in a fresh copy with those lines, with
# a Gradle home of its own (nothing from ~/.gradle, no daemon left behind); output in $work/out
# and $work/err.
build() {
    rm -rf "$work/game" "$work/home"
    cp -r "$game_source" "$work/game"
    printf '%s\n' "$1" >"$work/game/dependencies.gradle"
    shift
    local status=0
    env JAVA_HOME="$jdk" timeout 300 "$gradle" --offline --no-daemon --console=plain -q -g "$work/home" -p "$work/game" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 124 ] || fail "gradle $* did not finish within 300 s: $(cat "$work/game/dependencies.gradle" "$work/out" "$work/err")"
    return "$status"
}

# The README's line, then the other: the commented one in, the active one out.
whole_lines=$(sed -e 's|^\( *\)implementation |\1// implementation |;t' -e 's|^\( *\)// implementation |\1implementation |' <<<"$gradle_lines")
for case in "$coordinates:$classifier|kiravel-gamepad-$classifier.jar" "$coordinates|kiravel-gamepad.jar"; do
    dependency=${case%%|*} jar="$dist/${case#*|}"
    lines=$gradle_lines
    [ "$dependency" = "$coordinates:$classifier" ] || lines=$whole_lines
    grep -qx " *implementation '$dependency'.*" <<<"$lines" || fail "the README's Gradle lines do not give $dependency: $lines"
    build "$lines" printRuntimeClasspath run || fail "gradle could not build and run the game with $dependency: $(cat "$work/out" "$work/err")"
    runtime=$(sed -n 's/^runtime //p' "$work/out")
    [ "$(wc -l <<<"$runtime")" -eq 1 ] || fail "$dependency resolved to other than one file: $runtime"
    cmp -s "$runtime" "$jar" || fail "$dependency resolved to $runtime, which is not $jar"
    check_story "$(grep '^story ' "$work/out" || true)" "$dependency" "$(cat "$work/out" "$work/err")"
    echo "gradle resolved $dependency to $(basename "$runtime") and ran the story"
done

if build "repositories { maven { url '$url' } }
dependencies { implementation '$coordinates:linux-riscv64-glibc' }" printRuntimeClasspath; then
    fail "a classifier the repository lacks resolved: $(cat "$work/out")"
fi
grep -q "Could not \(find\|resolve\)" "$work/err" || fail "the missing classifier failed for another reason: $(cat "$work/out" "$work/err")"
echo "a classifier the repository lacks is not found"
