#!/bin/bash
# The ELF check against a library that needs a newer glibc than 2.17: it must
# fail and name each symbol with its version.
# usage: floor_refuses_newer_glibc.sh <readelf> <check_elf.sh> <fixture library>
set -u
output=$(bash "$2" "$1" x86_64 glibc "$3" 2>&1)
status=$?
echo "$output"
if [ "$status" -eq 0 ]; then
    echo "FAILED: the ELF check passed a library that needs glibc 2.34"
    exit 1
fi
for symbol in dlopen@GLIBC_2.34 stat@GLIBC_2.33; do
    if ! grep -qF "$symbol is newer than GLIBC_2.17" <<<"$output"; then
        echo "FAILED: the ELF check did not name $symbol"
        exit 1
    fi
done
