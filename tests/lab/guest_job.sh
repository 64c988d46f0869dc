#!/bin/sh
# Runs inside the guest, chrooted into the host's read-only root: loads the
# input drivers, starts a udev daemon when the scenario wants one, then runs
# the scenario's command with its output in /run/lab/result.txt, which the
# host judges.
set -u
. /run/lab/job.env
mkdir -p /run/tmp

for module in evdev uinput uhid hid-sony; do
    modprobe -d "$LAB_KERNEL" "$module" || echo "lab-job: modprobe $module failed"
done

if [ "$LAB_UDEV" = daemon ]; then
    # systemd-udevd refuses to work in a chroot unless told to.
    SYSTEMD_IGNORE_CHROOT=1 /lib/systemd/systemd-udevd --daemon
    udevadm trigger --action=add
    udevadm settle --timeout=60
fi
if [ -e /run/udev/control ]; then
    echo "lab-job: a udev daemon runs"
else
    echo "lab-job: no udev daemon"
fi

# command.sh is quoted by bash's printf %q.
bash /run/lab/command.sh > /run/lab/result.txt 2>&1
echo "lab-job: the command exited with $?"
