#!/usr/bin/env bash
# java -jar <jar> --events --pretend --record FILE, then --events --replay FILE with no native
# library to be had: the replay prints the same lines as the session, and recording the replay
# gives the same file. Then what a player may hand the monitor: damaged, endless or missing
# recordings, a --record that would destroy the recording replayed or cannot be written, empty
# file names; each is refused with its exit status and an error that says what is wrong.
# Usage: replay_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
work=$(mktemp -d)
writer=
trap '[ -z "$writer" ] || kill "$writer" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- stderr" >&2; cat "$work/err" >&2 || true; exit 1; }
monitor() {
    env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xcheck:jni -Xmx32m "$@" >"$work/out" 2>"$work/err"
}

monitor -jar "$jar" --events --pretend --record "$work/session.records" || fail "the recorded session failed"
mv "$work/out" "$work/session.out"
grep -q '^removed id=' "$work/session.out" || fail "the session never ended"
[ "$(tail -n 1 "$work/session.records")" = end ] || fail "the recording has no end line"
grep -Eq '^frame [0-9]+$' "$work/session.records" || fail "the recording's frames have no times"
monitor -Dkiravel.gamepad.library="$work/none.so" -jar "$jar" --events --replay "$work/session.records" \
    --record "$work/replay.records" || fail "the replay failed"
cmp -s "$work/session.out" "$work/out" || fail "the replay's lines differ: $(diff "$work/session.out" "$work/out" | head -5)"
cmp -s "$work/session.records" "$work/replay.records" || fail "recording the replay gave another file"

# refused STATUS TEXT ARGS...: the monitor run with ARGS exits with STATUS, and its error's
# first line holds TEXT; an error that is no usage error is that one line alone.
refused() {
    local want=$1 text=$2 status=0
    refusals=$((refusals + 1))
    shift 2
    monitor -jar "$jar" "$@" || status=$?
    [ "$status" = "$want" ] || fail "$*: exit status $status, not $want"
    head -n 1 "$work/err" | grep -qF -- "$text" || fail "$*: the error does not say \"$text\""
    [ "$want" = 2 ] || [ "$(wc -l <"$work/err")" = 1 ] || fail "$*: an error of more than one line"
}
refusals=0
cp "$work/session.records" "$work/kept.records"
ln -s kept.records "$work/link.records"
ln "$work/kept.records" "$work/hard.records"
head -n -1 "$work/session.records" >"$work/cut.records"
printf 'kiravel-gamepad records 2\nbegan 2026-12-31T23:07:40Z\nframe 0\n1 2 3\n' >"$work/damaged.records"
mkfifo "$work/endless"
tr '\0' a </dev/zero >"$work/endless" 2>/dev/null & # one line that never ends
writer=$!

refused 1 "damaged.records, line 4: a record is four ints" --events --replay "$work/damaged.records"
refused 1 "cut.records is cut short after line" --events --replay "$work/cut.records"
refused 1 "/dev/zero, line 1, column 1: the character 0x00 is not printable ASCII" --replay /dev/zero
refused 1 "endless, line 1: longer than 4096 characters" --replay "$work/endless"
refused 1 "cannot replay $work/missing.records: there is no such file" --replay "$work/missing.records"
refused 1 "cannot replay $work: is a folder" --replay "$work"
refused 1 "cannot record to $work/none/x.records: there is no folder $work/none" \
    --replay "$work/kept.records" --record "$work/none/x.records"
refused 1 "the recording in /dev/full is incomplete" --seconds 0.5 --replay "$work/kept.records" --record /dev/full
refused 2 "recording would destroy it" --replay "$work/kept.records" --record "$work/kept.records"
refused 2 "recording would destroy it" --replay "$work/link.records" --record "$work/kept.records"
refused 2 "recording would destroy it" --replay "$work/kept.records" --record "$work/hard.records"
refused 2 "recording would destroy it" --replay "$work/kept.records" --record "$work/../$(basename "$work")/kept.records"
cmp -s "$work/session.records" "$work/kept.records" || fail "a refused --record changed the recording"
refused 2 "--replay needs a file" --replay ''
# A valid recording whose times ask for years: every pause is shown as a second at most.
printf 'kiravel-gamepad records 2\nbegan 2026-12-31T23:07:40Z\nframe 0\n1 5 0 1\nidle 1000000 999999999998\nframe 999999999999\n2 5 0 0\nend\n' \
    >"$work/years.records"
status=0
timeout 120 env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xmx32m -jar "$jar" --events \
    --replay "$work/years.records" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "a recording of years of pauses: exit status $status (124: still waiting after 120 s)"
grep -q '^removed id=5$' "$work/out" || fail "a recording of years of pauses did not play to its end"
refused 2 "--record needs a file" --pretend --record ''
refused 2 "do not go together" --pretend --replay "$work/kept.records"
echo "a recorded session replays as it ran: $(wc -l <"$work/session.out") lines; $refusals bad uses refused"
