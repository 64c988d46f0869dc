#!/usr/bin/env bash
# Runs a command (the JUnit run of an emulated JVM) beside a service that
# starts that JVM's child processes for it. Under qemu's user-mode emulation
# the JVM can start a child only by fork, and qemu's fork of the busy,
# threaded JVM now and then leaves the child stuck before exec, with the JVM
# waiting inside ProcessBuilder.start for good. This service is a native
# program: its children start as any others do, and the emulated JVM never
# forks.
#
# The JVM (ChildService.java) finds the service's folder in
# $KIRAVEL_TEST_CHILD_SERVICE. A request is a folder <name>.request holding
# argv and env (words ended by NUL bytes) and seconds (the child's bound); the
# JVM fills it as <name>.new and renames it, so no half request is ever seen.
# The service renames it to <name>.running, runs the command with its output
# (stdout and stderr) in out and stdin from /dev/null, and when it has ended
# writes status: its exit value, or "timeout" when it outlived its bound and
# was killed.
#
# Usage: child_service.sh [--folder <dir>] <command...>
# With --folder the service uses that (existing) folder and leaves it;
# otherwise it makes one and removes it when the command has ended.
set -u
if [ "${1:-}" = --folder ]; then
    dir=$2 own=
    shift 2
else
    dir=$(mktemp -d "${TMPDIR:-/tmp}/kiravel-children.XXXXXX") || exit 1
    own=1
fi
[ $# -gt 0 ] || { echo "usage: child_service.sh [--folder <dir>] <command...>" >&2; exit 2; }

# Runs the request in $1 (a .running folder) to its end.
run() {
    local at=$1 argv=() env=() seconds
    mapfile -d '' -t argv <"$at/argv"
    mapfile -d '' -t env <"$at/env"
    read -r seconds <"$at/seconds"
    if [ ${#env[@]} -gt 0 ] && ! export "${env[@]}" 2>"$at/out"; then
        echo 125 >"$at/status.new"
        mv "$at/status.new" "$at/status"
        return
    fi
    # timeout runs the child in a process group of its own and kills all of
    # it; its own words on stderr (bound) say that it had to.
    timeout --verbose --kill-after=10 "$seconds" \
        sh -c 'exec "$@" >"$0" 2>&1 </dev/null' "$at/out" "${argv[@]}" 2>"$at/bound" &
    echo $! >"$at/pid"
    # (bash's note of a child killed by a signal is not the service's to say)
    wait $! 2>/dev/null
    local value=$?
    [ -s "$at/bound" ] && value=timeout
    echo "$value" >"$at/status.new"
    mv "$at/status.new" "$at/status"
}

serve() {
    local request running
    # Ends with the script, even one killed before it could end this loop.
    while kill -0 $$ 2>/dev/null; do
        for request in "$dir"/*.request; do
            [ -d "$request" ] || continue
            running=${request%.request}.running
            mv "$request" "$running" && run "$running" &
        done
        sleep 0.05
    done
}

# The service's own output goes to a log, not to the caller's output: a
# child still running when the command ends would otherwise hold that open.
serve </dev/null >"$dir/service.log" 2>&1 &
server=$!
status=0
KIRAVEL_TEST_CHILD_SERVICE=$dir "$@" || status=$?
kill "$server"
wait "$server" 2>/dev/null
# Children of a command that ended before them (it crashed, or was stopped)
# are killed with their process groups rather than left to their bounds.
for running in "$dir"/*.running; do
    if [ -f "$running/pid" ] && [ ! -f "$running/status" ]; then
        echo "child_service.sh: killing a child that was still running: $(tr '\0' ' ' <"$running/argv")" >&2
        kill -KILL -- "-$(cat "$running/pid")" 2>/dev/null
    fi
done
if [ -s "$dir/service.log" ]; then
    echo "child_service.sh: the service said:" >&2
    cat "$dir/service.log" >&2
fi
[ -z "$own" ] || rm -rf "$dir"
exit "$status"
