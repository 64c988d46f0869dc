#!/bin/sh
# Runs a JVM with the JUnit console launcher (the arguments are the whole
# command) and fails when it reports a failure or no test at all, or when the
# JVM printed any JNI warning.
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat "$log"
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
