#!/usr/bin/env bash
# Sets up the lab's guest once: Debian's current stock kernel, unpacked with
# its modules, and a busybox initramfs whose /init mounts the host's root.
# The kernel's ABI version is resolved now, from the linux-image-amd64
# metapackage, because old ABI versions leave the archive.
#
# Usage: prepare_guest.sh CACHE_DIR INIT_SCRIPT
# Prints the guest's folder (CACHE_DIR/guest-ABI). Exits 77 with a "skipped"
# line when the kernel or the tools cannot be had on this machine.
set -euo pipefail

cache=${1:?usage: prepare_guest.sh CACHE_DIR INIT_SCRIPT}
init_script=${2:?usage: prepare_guest.sh CACHE_DIR INIT_SCRIPT}
skip() { echo "skipped: $*" >&2; exit 77; }

for tool in qemu-system-x86_64 busybox cpio depmod modprobe apt-cache apt-get dpkg-deb; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh test installs the lab's packages)"
done
# The initramfs has no libraries: its busybox must be the static build.
ldd /bin/busybox >/dev/null 2>&1 && skip "/bin/busybox is dynamically linked (install busybox-static)"

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

resolve_abi() {
    apt-cache depends --important linux-image-amd64 2>/dev/null \
        | sed -n 's/^ *Depends: linux-image-\(.*-amd64\)$/\1/p' | head -n 1
}
abi=$(resolve_abi)
if [ -z "$abi" ] && [ "$(id -u)" -eq 0 ]; then
    apt-get update -q >/dev/null 2>&1 || true
    abi=$(resolve_abi)
fi
[ -n "$abi" ] || skip "apt knows no linux-image-amd64 (run apt-get update)"

guest="$cache/guest-$abi"
if [ ! -f "$guest/ready" ]; then
    rm -rf "$guest"
    mkdir -p "$guest/download"
    (cd "$guest/download" && apt-get download -q "linux-image-$abi" >/dev/null 2>&1) \
        || skip "Debian's linux-image-$abi could not be downloaded"
    dpkg-deb -x "$guest"/download/linux-image-"$abi"_*.deb "$guest/kernel"
    rm -rf "$guest/download"
    depmod -b "$guest/kernel" "$abi"

    # Only what mounting the host's root over virtio 9p needs, in the order
    # the guest's /init loads them (modules/order); the rest of the modules
    # are loaded from the shared root.
    mkdir -p "$guest/initramfs"/{bin,dev,proc,sys,root,modules}
    cp /bin/busybox "$guest/initramfs/bin/"
    for module in virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci \
            netfs fscache 9pnet 9pnet_virtio 9p; do
        file=$(modprobe -d "$guest/kernel" -S "$abi" --show-depends "$module" | tail -n 1 | cut -d ' ' -f 2)
        cp "$file" "$guest/initramfs/modules/$module.ko"
        echo "$module" >> "$guest/initramfs/modules/order"
    done
    echo "$abi" > "$guest/ready"
fi
# Packed again whenever the init script changes.
if ! cmp -s "$init_script" "$guest/initramfs/init"; then
    install -m 755 "$init_script" "$guest/initramfs/init"
    (cd "$guest/initramfs" && find . | cpio -o -H newc --quiet | gzip -1 > "$guest/initramfs.gz")
fi
echo "$guest"
