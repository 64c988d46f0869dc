#!/bin/bash
# Checks one shipped libkiravel_gamepad.so: its machine header, its dynamic
# exports, the libraries it needs, its hardening and its dlopen metadata.
#
# usage: check_elf.sh <readelf> <x86_64|aarch64> <glibc|musl> <library>
set -u
readelf=$1
arch=$2
libc=$3
library=$4
label="$arch $libc"
source "$(dirname "$0")/../support/artifact_checks.sh"
require_file "$library"

# The header: a 64-bit little-endian shared object for the architecture whose
# directory it ships in (the Java loader refuses any other machine).
case $arch in
x86_64) machine='Advanced Micro Devices X86-64' ;;
aarch64) machine='AArch64' ;;
*)
    echo "unknown architecture '$arch'" >&2
    exit 2
    ;;
esac
header=$("$readelf" -hW "$library")
header_field() { sed -n "s/^ *$1: *//p" <<<"$header"; }
[ "$(header_field Class)" = ELF64 ] || fail "class is '$(header_field Class)', expected ELF64"
[ "$(header_field Data)" = "2's complement, little endian" ] || fail "data is '$(header_field Data)', expected little endian"
[ "$(header_field Machine)" = "$machine" ] || fail "machine is '$(header_field Machine)', expected $machine"
header_field Type | grep -q '^DYN ' || fail "type is '$(header_field Type)', expected a shared object (DYN)"

# Exports: the defined dynamic symbols.
check_exports "$("$readelf" --dyn-syms -W "$library" |
    awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 != "LOCAL" { sub(/@.*/, "", $8); print $8 }')"

# NEEDED: nothing beyond the C library (for glibc also libm, and libdl and
# libpthread, which hold dlopen and the threads before glibc 2.34).
dynamic=$("$readelf" -dW "$library")
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p' <<<"$dynamic" | LC_ALL=C sort)
case $libc in
musl)
    [ "$needed" = "libc.so" ] || fail "NEEDED is '$(echo $needed)', expected only libc.so"
    ;;
glibc)
    while read -r lib; do
        case $lib in
        '' | libc.so.6 | libm.so.6 | libdl.so.2 | libpthread.so.0) ;;
        *) fail "unexpected NEEDED $lib" ;;
        esac
    done <<<"$needed"
    grep -qx libc.so.6 <<<"$needed" || fail "libc.so.6 is not NEEDED"
    # The floor: glibc 2.17, the oldest the JDK's own Linux builds run on.
    # Each symbol bound to a newer version would keep the library from
    # loading on an older glibc.
    while read -r symbol; do
        fail "$symbol is newer than GLIBC_2.17"
    done < <("$readelf" --dyn-syms -W "$library" | grep -oE '[A-Za-z0-9_]+@+GLIBC_[0-9][0-9.]*' |
        sed 's/@@*/@/' | LC_ALL=C sort -u |
        while IFS=@ read -r name version; do
            newest=$(printf '%s\n%s\n' "${version#GLIBC_}" 2.17 | sort -V | tail -n 1)
            [ "$newest" = 2.17 ] || echo "$name@$version"
        done)
    ;;
*)
    echo "unknown C library '$libc'" >&2
    exit 2
    ;;
esac

# Hardening: no text relocations, a stack that is not executable, full RELRO.
if grep -q '(TEXTREL)' <<<"$dynamic" || grep -E '\(FLAGS\)' <<<"$dynamic" | grep -q TEXTREL; then
    fail "has text relocations"
fi
segments=$("$readelf" -lW "$library")
stack=$(grep -E '^ *GNU_STACK ' <<<"$segments")
if [ -z "$stack" ]; then
    fail "no GNU_STACK segment (the stack would default to executable)"
elif awk '{ print $7 }' <<<"$stack" | grep -q E; then
    fail "GNU_STACK is executable: $stack"
fi
grep -qE '^ *GNU_RELRO ' <<<"$segments" || fail "no GNU_RELRO segment"
grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "not linked with BIND_NOW"

# dlopen metadata: FDO notes of type 0x407c0c0a whose JSON names each
# optional library with its feature and priority.
"$readelf" -nW "$library" | grep -E 'FDO[[:space:]]' | grep -qiE '0x407c0c0a|dlopen' ||
    fail "no FDO dlopen note (type 0x407c0c0a)"
notes=$("$readelf" -p .note.dlopen "$library" 2>/dev/null)
check_note() {
    local feature=$1 priority=$2 soname=$3
    grep -F "\"feature\":\"$feature\"" <<<"$notes" | grep -F "\"priority\":\"$priority\"" |
        grep -qF "\"soname\":[\"$soname\"]" ||
        fail "no dlopen note for $soname (feature $feature, priority $priority)"
}
check_note events-udev recommended libudev.so.1
check_note storage-steam suggested libsteam_api.so
# Each feature once: SDL 3.4 adds notes of its own unless it is built with
# SDL_DLOPEN_NOTES=OFF, and the library's notes are the ones that count.
features=$(grep -o '"feature":"[^"]*"' <<<"$notes" | LC_ALL=C sort)
if [ "$features" != "$(printf '"feature":"%s"\n' events-udev storage-steam)" ]; then
    fail "dlopen note features are '$(echo $features)', expected events-udev and storage-steam once each"
fi

finish "$arch $libc artifact $library: machine, exports, NEEDED, hardening and dlopen notes as expected"
