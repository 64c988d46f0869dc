#!/bin/bash
# Runs an artifact check (tests/elf, tests/pe) on a fixture made with a fault:
# the check must fail and say so in the words given, and must not print the
# words that would blame something the fixture gets right.
#
# usage: check_refuses.sh [--says <text>]... [--not <text>]... -- <check command...>
set -u
says=()
not=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
    --says) says+=("$2") ;;
    --not) not+=("$2") ;;
    *) echo "usage: check_refuses.sh [--says <text>]... [--not <text>]... -- <check command...>" >&2; exit 2 ;;
    esac
    shift 2
done
shift
output=$("$@" 2>&1)
status=$?
echo "$output"
failures=0
if [ "$status" -eq 0 ]; then
    echo "FAILED: the check passed the faulty fixture"
    failures=$((failures + 1))
fi
for text in "${says[@]}"; do
    grep -qF -- "$text" <<<"$output" || { echo "FAILED: the check did not say '$text'"; failures=$((failures + 1)); }
done
for text in "${not[@]}"; do
    ! grep -qF -- "$text" <<<"$output" || { echo "FAILED: the check said '$text'"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
