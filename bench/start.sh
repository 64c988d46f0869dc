#!/usr/bin/env bash
# The start benchmark: each way a program starts with the library, timed as a
# whole process against a hello-world JVM, the two by turns on one pinned core
# (start_timer); one row per case, tab-separated as bench/run.sh's table wants.
# Needs paths.env's JAVA, JAR, BENCH_CLASSES, BENCH_CLASS_DIR, START_TIMER and
# BRIDGE_glibc in the environment.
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

row() {
    local what="$1" goal="$2"
    shift 2
    local figures
    figures="$("$START_TIMER" "$runs" "$core" "$@")"
    printf '%s, ms (median of %d, against a hello-world JVM)\t%s\t%s\n' "$what" "$runs" "$figures" "$goal"
}

row "Start: a game's load() from the jar, its copy kept by an earlier start" "≤ 1.25" -- "${hello[@]}" -- "${game[@]}"
row "Start: a game's load() from the jar, nothing unpacked yet" "≤ 1.6" \
    --before sh -c 'rm -rf "$1" && mkdir -m 700 "$1"' empty-cache "$cache" -- "${hello[@]}" -- "${game[@]}"
row "Start: a game's load() of the file -Dkiravel.gamepad.library names" "≤ 1.15" -- "${hello[@]}" -- \
    "$JAVA" "-Dkiravel.gamepad.library=$BRIDGE_glibc" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartLoad
row "Start: java -jar kiravel-gamepad.jar --version" "≤ 1.4" -- "${hello[@]}" -- \
    "$JAVA" "-Djava.io.tmpdir=$cache" -jar "$JAR" --version
row "Start: java -jar kiravel-gamepad.jar --diagnose, nothing plugged in" "≤ 1.6" -- "${hello[@]}" -- \
    "$JAVA" "-Djava.io.tmpdir=$cache" -jar "$JAR" --diagnose
