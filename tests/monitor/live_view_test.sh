#!/usr/bin/env bash
# The live view in a real terminal (a tmux pane), with the pretend controller: while the script
# runs the panel shows the controller's name, a pressed button and a moved axis bar; the view
# redraws in place; the monitor exits by itself with the cursor shown again; Ctrl-C stops it
# cleanly; and with standard output redirected to a file it writes no escape sequences. The
# terminal cases: a narrow pane gets lines that fit it and no scrolling; TERM=dumb gets plain
# text; standard input redirected from /dev/null still gets the live view.
# Usage: live_view_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
work=$(mktemp -d)
source "$(dirname "$0")/tmux_session.sh"
fail() { echo "FAIL: $*" >&2; for s in "$work"/*.sh; do s=$(basename "$s" .sh); echo "--- $s" >&2; history_of "$s" >&2 || true; done; exit 1; }

start_monitor scripted "" --pretend
start_monitor interrupted "" --pretend
start_monitor redirected ">$work/redirected.out" --pretend --seconds 3
PANE_COLUMNS=50 start_monitor narrow "" --pretend --seconds 4
MONITOR_ENV=TERM=dumb start_monitor dumb "" --pretend --seconds 3
start_monitor stdin_redirected "</dev/null" --pretend --seconds 4

name='^== controller [0-9]+: Pretend controller$'
pressed='^   pressed: (a|b|x|y|leftshoulder|rightshoulder|dpup)( |$)'
moved_bar='^   (leftx|lefty|rightx|righty) +-?[1-9][0-9]* \[[.|#]*#[.|#]*\]$'
seen_name= seen_pressed= seen_bar= interrupted=
deadline=$((SECONDS + 60))
while ! exited scripted; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the scripted session did not end by itself"
    screen=$(screen_of scripted)
    grep -qE "$name" <<<"$screen" && seen_name=1
    grep -qE "$pressed" <<<"$screen" && seen_pressed=1
    grep -qE "$moved_bar" <<<"$screen" && seen_bar=1
    if [ -z "$interrupted" ] && grep -qE "$pressed" <<<"$(screen_of interrupted)"; then
        tmx send-keys -t interrupted C-c
        interrupted=1
    fi
    sleep 0.05
done
[ -n "$seen_name" ] || fail "the panel never showed the controller's name"
[ -n "$seen_pressed" ] || fail "the panel never showed a pressed button"
[ -n "$seen_bar" ] || fail "the panel never showed a moved axis bar"
[ -n "$interrupted" ] || fail "the second monitor never showed a pressed button to interrupt"

[ "$(exit_status scripted)" = 0 ] || fail "scripted session exit status $(exit_status scripted)"
cursor_visible scripted || fail "cursor left hidden after the scripted session"
grep -q '^No controller connected' <<<"$(screen_of scripted)" || fail "last screen still shows a controller"
! grep -q 'Plug one in' <<<"$(screen_of scripted)" || fail "the pretend session's last screen asks for a controller"
headers=$(history_of scripted | grep -c '^Kiravel gamepad monitor' || true)
[ "$headers" = 1 ] || fail "the view did not redraw in place: $headers headers in the pane's history"

wait_exit interrupted 20 || fail "Ctrl-C did not stop the monitor"
[ "$(exit_status interrupted)" = 130 ] || fail "exit status after Ctrl-C: $(exit_status interrupted)"
cursor_visible interrupted || fail "cursor left hidden after Ctrl-C"
! history_of interrupted | grep -qE 'Exception|Error' || fail "a Java error after Ctrl-C"

wait_exit redirected 30 || fail "the redirected monitor did not stop after --seconds"
[ "$(exit_status redirected)" = 0 ] || fail "redirected exit status $(exit_status redirected)"
! grep -q $'\033' "$work/redirected.out" || fail "escape sequences in output redirected to a file"
grep -qE "$name" "$work/redirected.out" || fail "the redirected output has no panel"
grep -q $'\033' "$work/scripted.raw" || fail "the live view wrote no escape sequences to its terminal"

# Terminals of other kinds. The live view redraws in place (one header in the history);
# plain text carries no escape sequence.
for session in narrow dumb stdin_redirected; do
    wait_exit "$session" 30 || fail "the $session monitor did not stop after --seconds"
    [ "$(exit_status "$session")" = 0 ] || fail "$session exit status $(exit_status "$session")"
    grep -qE "$name" <<<"$(history_of "$session")" || fail "the $session pane never showed the panel"
done
while IFS= read -r line; do
    [ "${#line}" -lt 50 ] || fail "a line of ${#line} columns in a 50-column pane: $line"
done < <(joined_history_of narrow)
headers=$(history_of narrow | grep -c '^Kiravel gamepad monitor' || true)
[ "$headers" = 1 ] || fail "the narrow view scrolled: $headers headers in the pane's history"
! grep -q $'\033' "$work/dumb.raw" || fail "escape sequences with TERM=dumb"
grep -q $'\033' "$work/stdin_redirected.raw" || fail "plain text when only standard input was redirected"
headers=$(history_of stdin_redirected | grep -c '^Kiravel gamepad monitor' || true)
[ "$headers" = 1 ] || fail "with standard input redirected the view did not redraw in place: $headers headers"
echo "live view checked in tmux"
