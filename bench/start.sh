#!/usr/bin/env bash
# The start benchmark: each way a program starts with the library, timed as a
# whole process against a hello-world JVM, the two by turns on one pinned core
# (start_timer); one row per case, tab-separated as bench/run.sh's table wants.
# Needs paths.env's JAVA, JAR, BENCH_CLASSES, BENCH_CLASS_DIR, GAME_JAR, START_TIMER
# and BRIDGE_glibc in the environment.
set -euo pipefail

runs="${KIRAVEL_START_RUNS:-21}"
# The last core this process may use, the one least likely to be the first choice of others.
core="$(taskset -cp $$ | sed 's/.*: *//; s/.*[,-]//')"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The unpacking folder of its own, so that a first start finds nothing and a later one its own copy.
cache="$tmp/cache"
mkdir -m 700 "$cache"
hello=("$JAVA" -Xshare:auto -cp "$BENCH_CLASS_DIR" quorvane.Kiravel.gamepad.bench.StartHello)
game=("$JAVA" "-Djava.io.tmpdir=$cache" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartLoad)
direct=("$JAVA" "-Dkiravel.gamepad.library=$BRIDGE_glibc" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartLoad)
floor=("$JAVA" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartFloor)
# The same two programs with their classes in a jar of their own, as a game ships them.
jar_hello=("$JAVA" -Xshare:auto -cp "$GAME_JAR" quorvane.Kiravel.gamepad.bench.StartHello)
jar_game=("$JAVA" "-Djava.io.tmpdir=$cache" -cp "$GAME_JAR:$JAR" quorvane.Kiravel.gamepad.bench.StartLoad)
jar_direct=("$JAVA" "-Dkiravel.gamepad.library=$BRIDGE_glibc" -cp "$GAME_JAR:$JAR" quorvane.Kiravel.gamepad.bench.StartLoad)

# The timer fails a row whose reference fails, but takes a case's first status as its own (a
# diagnosis reports its findings in it): each case that must succeed is run once first, so that
# a failing start fails the bench rather than giving a figure.
must_succeed() {
    if ! "$@" >/dev/null; then
        echo "start: this exited with a failure: $*" >&2
        exit 1
    fi
}

row() {
    local what="$1" goal="$2"
    shift 2
    local figures
    figures="$("$START_TIMER" "$runs" "$core" "$@")"
    printf '%s, ms (median of %d, against a hello-world JVM)\t%s\t%s\n' "$what" "$runs" "$figures" "$goal"
}

must_succeed "${game[@]}"
must_succeed "${direct[@]}"
must_succeed "${floor[@]}"
must_succeed "${jar_game[@]}"
must_succeed "${jar_direct[@]}"
must_succeed "$JAVA" -jar "$JAR" --version

row "Start: a game's load() from the jar, its copy kept by an earlier start" "≤ 1.25" -- "${hello[@]}" -- "${game[@]}"
row "Start: a game's load() from the jar, nothing unpacked yet" "≤ 1.6" \
    --before sh -c 'rm -rf "$1" && mkdir -m 700 "$1"' empty-cache "$cache" -- "${hello[@]}" -- "${game[@]}"
row "Start: a game's load() of the file -Dkiravel.gamepad.library names" "≤ 1.15" -- "${hello[@]}" -- "${direct[@]}"
row "Start: java -jar kiravel-gamepad.jar --version" "≤ 1.4" -- "${hello[@]}" -- \
    "$JAVA" "-Djava.io.tmpdir=$cache" -jar "$JAR" --version
row "Start: java -jar kiravel-gamepad.jar --diagnose, nothing plugged in" "≤ 1.6" -- "${hello[@]}" -- \
    "$JAVA" "-Djava.io.tmpdir=$cache" -jar "$JAR" --diagnose
# What no change to the loader can take away, and what the library adds to a game that ships
# its own classes in a jar (where the JDK has opened a jar before ours): without goals.
row "Start floor: the host class loaded from the jar, nothing of the loader run" "-" -- "${hello[@]}" -- "${floor[@]}"
row "Start: hello world from a jar of its own, against the same from a class directory" "-" -- "${hello[@]}" -- "${jar_hello[@]}"
row "Start, a game in a jar of its own: load() from the jar, its copy kept, against hello world in a jar" "-" -- \
    "${jar_hello[@]}" -- "${jar_game[@]}"
row "Start, a game in a jar of its own: load() of the file -Dkiravel.gamepad.library names, against hello world in a jar" "-" -- \
    "${jar_hello[@]}" -- "${jar_direct[@]}"
