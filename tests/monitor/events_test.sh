#!/usr/bin/env bash
# java -jar <jar> --events --pretend in a fresh JVM with an empty java.library.path, so the
# jar's own loader has to unpack its native, under -Xcheck:jni: the decoded lines must tell the
# scripted session exactly, and the JVM must print no warning.
# Usage: events_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
fail() { echo "FAIL: $*" >&2; echo "--- stdout" >&2; cat "$work/out" >&2 || true; echo "--- stderr" >&2; cat "$work/err" >&2 || true; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
cd "$work"

status=0
env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xcheck:jni \
    -Djava.library.path="$work/empty" -jar "$jar" --events --pretend --seconds 60 \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
! grep -q WARNING "$work/out" "$work/err" || fail "the JVM warned"
! grep -q $'\033' "$work/out" || fail "escape sequences in --events output"

added=$(head -n 1 "$work/out")
[[ $added =~ ^added\ id=([0-9]+)\ vendor:product=045e:028e\ type=xbox360\ name=\"Pretend\ controller\"$ ]] \
    || fail "first line is not the pretend controller's arrival: $added"
id=${BASH_REMATCH[1]}
[ "$(tail -n 1 "$work/out")" = "removed id=$id" ] || fail "last line is not its removal"
! grep -v -E "^(added|removed|button|axis) id=$id( |$)" "$work/out" | grep -q . || fail "a line for another controller or of another kind"

expected_buttons="a down
a up
b down
b up
x down
x up
y down
y up
leftshoulder down
rightshoulder down
leftshoulder up
rightshoulder up
dpup down
dpup up"
buttons=$(sed -n "s/^button id=$id //p" "$work/out")
[ "$buttons" = "$expected_buttons" ] || fail "button lines differ from the script: $buttons"

# Both sticks went once round a circle and both triggers were pulled: every axis reached
# near both of its ends (a stick at -32768 must not come out as 32768 or as a small number).
for axis in leftx lefty rightx righty; do
    awk -v a="$axis" '$1 == "axis" && $3 == a { if ($4 < lo) lo = $4; if ($4 > hi) hi = $4 }
        END { exit !(lo <= -30000 && lo >= -32768 && hi >= 30000 && hi <= 32767) }' "$work/out" \
        || fail "$axis did not sweep from end to end"
done
for axis in lefttrigger righttrigger; do
    awk -v a="$axis" '$1 == "axis" && $3 == a { if ($4 < lo) lo = $4; if ($4 > hi) hi = $4 }
        END { exit !(lo == 0 && hi >= 25000 && hi <= 32767) }' "$work/out" \
        || fail "$axis was not pulled from 0 towards 32767"
done
echo "pretend session decoded: controller $id, $(wc -l <"$work/out") lines"
