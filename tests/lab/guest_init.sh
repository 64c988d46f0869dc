#!/bin/busybox sh
# The guest's /init: mounts the host's root (read-only) and the job's folder
# over 9p, chroots into the host root and runs the job's script there. The
# job writes its own result file; whatever happens, the guest powers off.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev

# The modules that mounting the shares needs, in dependency order.
for module in $(cat /modules/order); do
    insmod /modules/$module.ko || echo "lab-init: insmod $module failed"
done

# virtio-pci probes asynchronously: wait for both shares' tags.
tags_present() {
    cat /sys/bus/virtio/devices/*/mount_tag 2>/dev/null | tr '\0' '\n' | grep -qx "$1"
}
for i in $(seq 1 100); do
    tags_present host && tags_present job && break
    sleep 0.1
done

mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose,ro host /root || echo "lab-init: no host share"
mount -t proc proc /root/proc
mount -t sysfs sys /root/sys
mount -t devtmpfs dev /root/dev
mkdir -p /root/dev/pts
mount -t devpts devpts /root/dev/pts
# The host's root stays read-only, /tmp included (the build may live there):
# the job writes only below /run.
mount -t tmpfs -o mode=755 tmpfs /root/run
mkdir -p /root/run/lab
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 job /root/run/lab || echo "lab-init: no job share"

echo "lab-init: running the job"
chroot /root /bin/sh /run/lab/job.sh > /root/run/lab/job.log 2>&1
echo "lab-init: job exited with $?"
sync
poweroff -f
