#!/bin/bash
# Checks the shipped kiravel_gamepad.dll: a 64-bit DLL for AMD64, exactly the
# eight entry points exported under their plain names, only Windows' own
# DLLs imported (no DLL of the compiler's runtime), and ASLR with a 64-bit
# address space and DEP marked in its header.
#
# usage: check_pe.sh <x86_64-w64-mingw32-objdump> <kiravel_gamepad.dll>
set -u
objdump=$1
library=$2
label="windows x86_64"
source "$(dirname "$0")/../support/artifact_checks.sh"
require_file "$library"
headers=$("$objdump" -p "$library") || { echo "FAIL ($label): objdump cannot read $library" >&2; exit 1; }

# The header: PE32+ for AMD64, a DLL.
grep -q 'file format pei-x86-64$' <<<"$headers" || fail "not a PE file for x86-64: $(grep -m1 'file format' <<<"$headers")"
grep -qE '^Magic[[:space:]]+020b' <<<"$headers" || fail "not PE32+"
sed -n '/^Characteristics/,/^$/p' <<<"$headers" | grep -qx $'\tDLL' || fail "the DLL flag is not set"

# Exports: the export table's names, which must be undecorated; nothing of
# SDL's.
check_exports "$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' <<<"$headers")"

# Imports: Windows' own DLLs only. msvcrt.dll is the C runtime every Windows
# carries; libgcc_s, libstdc++, libwinpthread or a Visual C++ runtime would
# have to be shipped beside the DLL.
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$imports" ] || fail "imports no DLL at all (objdump's output not understood?)"
while read -r dll; do
    case ${dll,,} in
    '' | advapi32.dll | kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | shell32.dll | user32.dll | \
        winmm.dll | gdi32.dll | imm32.dll | version.dll | setupapi.dll | cfgmgr32.dll | dinput8.dll | hid.dll) ;;
    *) fail "imports $dll, which is not one of Windows' own DLLs" ;;
    esac
done <<<"$imports"
grep -qix kernel32.dll <<<"$imports" || fail "does not import KERNEL32.dll"

# Security flags of the optional header.
flags=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$headers")
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$flags" || fail "DllCharacteristics lacks $flag"
done
grep -q 'HAS_RELOC' <<<"$("$objdump" -f "$library")" || fail "no relocations: ASLR could not move it"

finish "windows x86_64 artifact $library: header, exports, imports ($(echo $imports)) and DllCharacteristics as expected"
