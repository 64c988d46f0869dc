#!/bin/sh
# The userland's JVM runs on the userland's own glibc 2.31, not the host's:
# what the other tests of this userland prove rests on it.
# Usage: jvm_glibc_test.sh <java>
output=$("$1" -Xlog:os=info -version 2>&1)
status=$?
echo "$output"
[ "$status" -eq 0 ] || { echo "FAILED: the JVM exited with $status"; exit 1; }
echo "$output" | grep -q 'HotSpot is running with glibc 2\.31,' || { echo "FAILED: the JVM does not run on glibc 2.31"; exit 1; }
