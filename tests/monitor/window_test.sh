#!/usr/bin/env bash
# java -jar <jar> --window as a user starts it. With no display it says so in one line on stderr that points at the terminal monitor, exits 1 and
# prints no stack trace. On an Xvfb display of its own (when there is Xvfb) it opens, plays the
# pretend session while recording it, and replays that recording, each until --seconds ends it.
# Usage: window_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- stderr" >&2; cat "$work/err" >&2 || true; exit 1; }
# monitor <java options...>: the JVM with no display, or with DISPLAY=$display when that is set.
display=
monitor() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS \
        ${display:+DISPLAY=$display} "$java" "$@" >"$work/out" 2>"$work/err"
}
# refused <what> <pattern> <java options...>: the window is refused in one line matching the pattern.
refused() {
    local what=$1 pattern=$2 status=0
    shift 2
    monitor "$@" || status=$?
    [ "$status" = 1 ] || fail "$what: exit status $status"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$what: not one line"
    grep -q "^kiravel-gamepad: .*$pattern.*run without --window for the terminal monitor$" "$work/err" \
        || fail "$what: the line does not say why and point at the terminal monitor"
    [ ! -s "$work/out" ] || fail "$what: printed on stdout: $(cat "$work/out")"
}

refused "no DISPLAY" "no display to open a window on (DISPLAY is not set)" -jar "$jar" --window
refused "java.awt.headless" "no display to open a window on (java.awt.headless is true)" \
    -Djava.awt.headless=true -jar "$jar" --window --pretend
# A runtime with java.desktop but without AWT's X11 library, as a headless JRE is: refused even
# with DISPLAY set.
jdk=$(dirname "$(dirname "$java")")
if [ -d "$jdk/jmods" ] || "$jdk/bin/jlink" --help 2>&1 | grep -q 'Linking from run-time image enabled'; then
    "$jdk/bin/jlink" --add-modules java.base,java.desktop --output "$work/headless" || fail "jlink failed"
    rm "$work/headless/lib/libawt_xawt.so"
    java_given=$java java=$work/headless/bin/java display=:0
    refused "a headless runtime" "no display support; on Debian, openjdk-17-jre adds it" -jar "$jar" --window
    java=$java_given display=
else
    echo "skipped the headless runtime: this JDK cannot link"
fi
# A display that cannot be reached: found out on opening the window, after the bridge started.
display=:65533
refused "an unreachable display" "no display to open a window on (Can.t connect to X11 window server" -jar "$jar" --window --pretend
display=
status=0
monitor -jar "$jar" --window --events || status=$?
[ "$status" = 2 ] && grep -q "do not go together" "$work/err" || fail "--window with --events: exit status $status"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "the window refused without a display; skipped opening it: no Xvfb"
    exit 0
fi
# on_display <java options...>: the window on a fresh Xvfb display; it must exit 0, saying nothing.
on_display() {
    env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS sh "$here/../under_xvfb.sh" "$java" "$@" \
        >"$work/out" 2>"$work/err" || fail "exit status $? from --window $*"
    [ ! -s "$work/err" ] || fail "the window printed on stderr with $*"
}
on_display -jar "$jar" --window --pretend --seconds 8 --record "$work/session.records"
grep -q '^1 1 ' "$work/session.records" || fail "the window's pretend session recorded no added record"
on_display -Dkiravel.gamepad.library="$work/none.so" -jar "$jar" --window --replay "$work/session.records" --seconds 2
echo "the window refused without a display, and ran the pretend session and its replay on Xvfb"
