#!/bin/sh
# Makes docs/window.png: the monitor's window showing its pretend session, on an Xvfb display of
# its own, from a test build (make test builds the classes it needs).
# Usage: scripts/window-screenshot.sh [build dir, default build/default] [png, default docs/window.png]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
png=${2:-$root/docs/window.png}
jar=$(sed -n 's/^KIRAVEL_JAR_FILE:INTERNAL=//p' "$build/CMakeCache.txt")
exec sh "$root/tests/under_xvfb.sh" java --enable-native-access=ALL-UNNAMED \
    -cp "$build/tests/java/classes:$jar" quorvane.Kiravel.gamepad.monitor.WindowScreenshot "$png"
