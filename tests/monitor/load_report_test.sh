#!/usr/bin/env bash
# java -jar <jar> --events --pretend where the loader cannot load the native, or passes a file
# over on its way to the jar's copy: the monitor must print the loader's own reason (not the
# JVM's bare text naming the first native method called) and what it passed over.
# Usage: load_report_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/decoy"
echo "not a shared object" >"$work/decoy/libkiravel_gamepad.so"

# case <expected exit status> <text stderr must hold> <java options...>
case_() {
    local expected=$1 text=$2 status=0
    shift 2
    env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xcheck:jni "$@" \
        -jar "$jar" --events --pretend --seconds 60 >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$expected" ] || { echo "FAIL: exit status $status, not $expected, with $*: $(cat "$work/err")" >&2; exit 1; }
    grep -qF -- "$text" "$work/err" || { echo "FAIL: with $* stderr lacks: $text" >&2; cat "$work/err" >&2; exit 1; }
    ! grep -qF "quorvane.Kiravel.gamepad.DesktopGamepads." "$work/err" || { echo "FAIL: the JVM's bare text with $*" >&2; exit 1; }
}

case_ 1 "kiravel-gamepad: cannot load the native library: Could not load the kiravel_gamepad native library. Tried:" \
    -Djava.io.tmpdir="$work/gone" -Djava.library.path="$work/empty"
case_ 1 "java.io.tmpdir ($work/gone) does not exist; point -Djava.io.tmpdir at a directory that does" \
    -Djava.io.tmpdir="$work/gone" -Djava.library.path="$work/empty"
case_ 1 "  - system property kiravel.gamepad.library=$work/nowhere.so: no such file" \
    -Dkiravel.gamepad.library="$work/nowhere.so"
case_ 0 "kiravel-gamepad: passed over java.library.path: $work/decoy/libkiravel_gamepad.so: not an ELF file, so not a shared library" \
    -Djava.library.path="$work/decoy"
grep -q "^removed id=" "$work/out" || { echo "FAIL: the session after the passed-over file did not run" >&2; exit 1; }
echo "the monitor reports the loader's reasons"
