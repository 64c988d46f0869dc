#!/bin/sh
# Runs a JVM with the JUnit console launcher (the arguments after the bound are
# the whole command) and fails when it reports a failure or no test at all,
# when the JVM printed any JNI warning, or when it has not ended within the
# bound: then the JVM is sent SIGQUIT, which has it print every thread's
# stack (the test's method among them), and is killed 30 s later. Its output
# is shown as it comes, so a run stopped from outside still shows it.
# Usage: run_junit.sh --within <seconds> <command...>
[ "${1:-}" = --within ] && [ $# -gt 2 ] || { echo "usage: run_junit.sh --within <seconds> <command...>" >&2; exit 2; }
within=$2
shift 2
log=$(mktemp) || exit 1
ended=$(mktemp) || exit 1
trap 'rm -f "$log" "$ended"' EXIT
{ timeout --verbose --signal=QUIT --kill-after=30 "$within" "$@" 2>&1; echo $? >"$ended"; } | tee "$log"
status=$(cat "$ended")
if grep -q '^timeout: sending signal' "$log"; then
    echo "FAILED: the JUnit run had not ended after $within s (the thread dump above shows what each thread waited on)"
    exit 1
fi
if grep -E -q '^WARNING|WARNING in native method|FATAL ERROR in native method|JNI warning' "$log"; then
    echo "FAILED: the JVM printed a warning (see above)"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "FAILED: the JUnit launcher exited with $status"
    exit 1
fi
if ! grep -E -q '\[ +[1-9][0-9]* tests successful +\]' "$log" || ! grep -E -q '\[ +0 tests failed +\]' "$log"; then
    echo "FAILED: no successful tests, or some failed"
    exit 1
fi
