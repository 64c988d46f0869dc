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
# A game ships its classes in a jar, so the goals are read against hello world in a jar of its
# own: a JVM that opens its first jar pays the JDK for it, whatever the jar holds.
hello=("$JAVA" -Xshare:auto -cp "$GAME_JAR" quorvane.Kiravel.gamepad.bench.StartHello)
game=("$JAVA" "-Djava.io.tmpdir=$cache" -cp "$GAME_JAR:$JAR" quorvane.Kiravel.gamepad.bench.StartLoad)
direct=("$JAVA" "-Dkiravel.gamepad.library=$BRIDGE_glibc" -cp "$GAME_JAR:$JAR" quorvane.Kiravel.gamepad.bench.StartLoad)
floor=("$JAVA" -cp "$GAME_JAR:$JAR" quorvane.Kiravel.gamepad.bench.StartFloor)
# The same programs with their classes in a directory, as an IDE runs them: our jar is then the
# first the JVM opens.
dir_hello=("$JAVA" -Xshare:auto -cp "$BENCH_CLASS_DIR" quorvane.Kiravel.gamepad.bench.StartHello)
dir_game=("$JAVA" "-Djava.io.tmpdir=$cache" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartLoad)
dir_direct=("$JAVA" "-Dkiravel.gamepad.library=$BRIDGE_glibc" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartLoad)
dir_floor=("$JAVA" -cp "$BENCH_CLASSES" quorvane.Kiravel.gamepad.bench.StartFloor)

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
    local what="$1" against="$2" goal="$3"
    shift 3
    local figures
    figures="$("$START_TIMER" "$runs" "$core" "$@")"
    printf '%s, ms (median of %d, against hello world %s)\t%s\t%s\n' "$what" "$runs" "$against" "$figures" "$goal"
}

must_succeed "${game[@]}"
must_succeed "${direct[@]}"
must_succeed "${floor[@]}"
must_succeed "${dir_game[@]}"
must_succeed "${dir_direct[@]}"
must_succeed "${dir_floor[@]}"
must_succeed "$JAVA" -jar "$JAR" --version

in_jar="in a jar"
row "Start: a game's load() from the jar, its copy kept by an earlier start" "$in_jar" "≤ 1.25" -- "${hello[@]}" -- "${game[@]}"
row "Start: a game's load() from the jar, nothing unpacked yet" "$in_jar" "≤ 1.6" \
    --before sh -c 'rm -rf "$1" && mkdir -m 700 "$1"' empty-cache "$cache" -- "${hello[@]}" -- "${game[@]}"
row "Start: a game's load() of the file -Dkiravel.gamepad.library names" "$in_jar" "≤ 1.15" -- "${hello[@]}" -- "${direct[@]}"
row "Start: java -jar kiravel-gamepad.jar --version" "$in_jar" "≤ 1.4" -- "${hello[@]}" -- \
    "$JAVA" "-Djava.io.tmpdir=$cache" -jar "$JAR" --version
row "Start: java -jar kiravel-gamepad.jar --diagnose, nothing plugged in" "$in_jar" "≤ 1.6" -- "${hello[@]}" -- \
    "$JAVA" "-Djava.io.tmpdir=$cache" -jar "$JAR" --diagnose
# Without goals: what no change to the loader can take away, and the same starts from a class
# directory, where the JDK's cost of a first jar falls on ours.
row "Start floor: a game's class loads the host class from the jar, nothing of the loader run" "$in_jar" "-" \
    -- "${hello[@]}" -- "${floor[@]}"
in_dir="from a class directory"
row "Start: hello world from a jar of its own, the JDK's cost of a first jar" "$in_dir" "-" -- "${dir_hello[@]}" -- "${hello[@]}"
row "Start from a class directory: a game's load() from the jar, its copy kept" "$in_dir" "-" -- "${dir_hello[@]}" -- "${dir_game[@]}"
row "Start from a class directory: a game's load() of the file -Dkiravel.gamepad.library names" "$in_dir" "-" \
    -- "${dir_hello[@]}" -- "${dir_direct[@]}"
row "Start floor from a class directory: the host class loaded from the jar, nothing of the loader run" "$in_dir" "-" \
    -- "${dir_hello[@]}" -- "${dir_floor[@]}"
