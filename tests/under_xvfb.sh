#!/bin/sh
# Runs the command given with DISPLAY on an Xvfb server of its own, which goes when the command
# ends; the command's exit status. Xvfb picks a free display itself (-displayfd), so runs side
# by side do not meet. Exits 77 (CTest's skip) when there is no Xvfb.
# Usage: under_xvfb.sh <command...>
command -v Xvfb >/dev/null 2>&1 || { echo "skipped: no Xvfb (scripts/install-deps.sh test installs it)"; exit 77; }
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "FAIL: Xvfb gave no display within 10 s:"; cat "$work/log"; exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(cat "$work/display") "$@"
