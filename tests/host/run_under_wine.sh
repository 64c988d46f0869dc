#!/bin/bash
# Runs the Windows host program on the DLL under Wine, in a prefix of the
# build tree's own (made on the first run).
#
# usage: run_under_wine.sh <wine prefix> <kiravel_windows_host.exe> <kiravel_gamepad.dll>
set -u
prefix=$1 program=$2 library=$3

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
    echo "skipped: no wine and wineserver on the PATH (Debian's wine and wine64, scripts/install-deps.sh test)"
    exit 77
fi
prefix=$(realpath -m "$prefix")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"

# Wine's services outlive the program and keep the descriptors they were
# started with: a pipe of the test runner's among them would hold the test
# open. So Wine writes to a file, and the prefix's wineserver (with every
# service) is ended before the output is shown.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
# The DLL by its path on drive Z:, which Wine maps to /.
library=$(realpath "$library")
wine "$program" "Z:${library//\//\\}" >"$output" 2>&1 </dev/null
status=$?
wineserver -k 2>/dev/null
# Wine ends the Windows program's lines with CR LF.
tr -d '\r' <"$output"
exit $status
