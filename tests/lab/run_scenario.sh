#!/usr/bin/env bash
# Boots one lab guest under QEMU and runs a scenario's command in it, then
# judges the run by the result file the guest wrote: its last line must be
# "PASS". QEMU's exit code says nothing (it exits 0 when killed), so a run
# without a result, past its timeout, or with a kernel oops on the console
# fails.
#
# Usage: run_scenario.sh WORK_DIR daemon|none COMMAND [ARG...]
# The guest shares the host's root read-only, so COMMAND and its files are
# named by their host paths; it writes below /run, and /run/lab is WORK_DIR.
# LAB_VM_TIMEOUT (seconds, default 300) bounds the VM; LAB_ACCEL picks QEMU's
# accelerator (default tcg: KVM does not boot a guest on every host).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=${1:?usage: run_scenario.sh WORK_DIR daemon|none COMMAND [ARG...]}
udev=${2:?usage: run_scenario.sh WORK_DIR daemon|none COMMAND [ARG...]}
shift 2
cache=${LAB_CACHE:-$here/../../.cache/lab}

status=0
guest=$(bash "$here/prepare_guest.sh" "$cache" "$here/guest_init.sh") || status=$?
[ "$status" -eq 0 ] || exit "$status"
abi=$(cat "$guest/ready")

rm -rf "$work"
mkdir -p "$work"
cp "$here/guest_job.sh" "$work/job.sh"
printf 'LAB_KERNEL=%q\nLAB_UDEV=%q\n' "$guest/kernel" "$udev" > "$work/job.env"
printf '%q ' "$@" > "$work/command.sh"
echo >> "$work/command.sh"

started=$(date +%s)
vm_status=0
timeout --kill-after=10 "${LAB_VM_TIMEOUT:-300}" qemu-system-x86_64 \
    -accel "${LAB_ACCEL:-tcg}" -m 1024 -smp 1 -nographic -no-reboot -nic none \
    -kernel "$guest/kernel/boot/vmlinuz-$abi" -initrd "$guest/initramfs.gz" \
    -append "console=ttyS0 quiet panic=-1 oops=panic" \
    -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=$work,mount_tag=job,security_model=none,multidevs=remap" \
    < /dev/null > "$work/console.log" 2>&1 || vm_status=$?
echo "lab: the guest ran $(( $(date +%s) - started )) s"

show() {
    for file in "$@"; do
        [ -f "$work/$file" ] && { echo "--- $file"; tail -n 60 "$work/$file"; }
    done
    return 0
}
if grep -q -E 'Oops|BUG:|Kernel panic|general protection fault|Call Trace' "$work/console.log"; then
    show console.log result.txt
    echo "FAIL: the guest kernel oopsed"
    exit 1
fi
if [ "$vm_status" -eq 124 ] || [ "$vm_status" -eq 137 ]; then
    show console.log job.log result.txt
    echo "FAIL: the guest did not finish within ${LAB_VM_TIMEOUT:-300} s"
    exit 1
fi
if [ ! -f "$work/result.txt" ]; then
    show console.log job.log
    echo "FAIL: the guest wrote no result"
    exit 1
fi
cat "$work/job.log" "$work/result.txt"
[ "$(tail -n 1 "$work/result.txt")" = PASS ]
