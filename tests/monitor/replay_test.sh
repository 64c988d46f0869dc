#!/usr/bin/env bash
# java -jar <jar> --events --pretend --record FILE, then --events --replay FILE with no native
# library to be had: the replay prints the same lines as the session, and recording the replay
# gives the same file. A damaged recording and --pretend with --replay are refused.
# Usage: replay_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- stderr" >&2; cat "$work/err" >&2 || true; exit 1; }
monitor() {
    env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xcheck:jni "$@" >"$work/out" 2>"$work/err"
}

monitor -jar "$jar" --events --pretend --record "$work/session.records" || fail "the recorded session failed"
mv "$work/out" "$work/session.out"
grep -q '^removed id=' "$work/session.out" || fail "the session never ended"
monitor -Dkiravel.gamepad.library="$work/none.so" -jar "$jar" --events --replay "$work/session.records" \
    --record "$work/replay.records" || fail "the replay failed"
cmp -s "$work/session.out" "$work/out" || fail "the replay's lines differ: $(diff "$work/session.out" "$work/out" | head -5)"
cmp -s "$work/session.records" "$work/replay.records" || fail "recording the replay gave another file"

printf '%s\nframe\n1 2 3\n' "$(head -n 1 "$work/session.records")" >"$work/damaged.records"
status=0
monitor -jar "$jar" --events --replay "$work/damaged.records" || status=$?
[ "$status" = 1 ] || fail "a damaged recording: exit status $status"
grep -q "line 3 of the recording: a record is four ints" "$work/err" || fail "a damaged recording without its line"
status=0
monitor -jar "$jar" --pretend --replay "$work/session.records" || status=$?
[ "$status" = 2 ] && grep -q "do not go together" "$work/err" || fail "--pretend with --replay: exit status $status"
echo "a recorded session replays as it ran: $(wc -l <"$work/session.out") lines"
